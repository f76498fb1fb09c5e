#pragma once

// The named front-panel controls through which the module and the panel programs exchange values.
// The names are case-sensitive, and a panel need not have any of them.

namespace control {

enum class Kind {
    Bool,
    String,
    I32,
    U32,
    Window,
    PanelRef,
};

template <Kind>
struct Named {
    const wchar_t* name;
};

using Bool = Named<Kind::Bool>;
using String = Named<Kind::String>;
using I32 = Named<Kind::I32>;
using U32 = Named<Kind::U32>;
using Window = Named<Kind::Window>;
using PanelRef = Named<Kind::PanelRef>;

// Between a panel and the window that hosts it.
inline constexpr PanelRef kOwnRef{L"ovGXRef"};
inline constexpr String kDefaultDir{L"ovDefaultDir"};
inline constexpr Bool kStop{L"ovStopGX"};
inline constexpr Window kFrontPanelWindow{L"ovFPWindowID"};
inline constexpr Window kFrontPanelParent{L"ovFPParentID"};
inline constexpr Bool kIsShown{L"ovFPIsShown"};
inline constexpr Bool kWaitingToShow{L"ovFPWaitingToShow"};
inline constexpr Bool kReadyToShow{L"ovFPReadyToShow"};
inline constexpr Bool kWasSized{L"ovFPWasSized"};
inline constexpr I32 kMinWidth{L"ovFPMinWidth"};
inline constexpr I32 kMinHeight{L"ovFPMinHeight"};
inline constexpr Bool kShowProgressBar{L"showProgressBar"};

// What a panel is to configure, and how it calls back.
inline constexpr String kObjectId{L"ovObjectID"};
inline constexpr U32 kConfigHandle{L"configHandle"};
inline constexpr U32 kTarvenHandle{L"tarvenHandle"};
inline constexpr U32 kDispatcher{L"Dispatcher"};
inline constexpr String kDispatchData{L"Dispatch Data"};
inline constexpr String kOvsObject{L"OVS Object"};
inline constexpr String kLanguage{L"language"};
inline constexpr String kErrorString{L"errorString"};
inline constexpr String kDeviceIdentifier{L"Device Identifier"};
inline constexpr String kRemoteTarget{L"remoteTarget"};

// A message-box panel, and the two controls of the calling panel that receive its answer.
inline constexpr String kMessage{L"Message"}; ///< also the result of the error-text panel
inline constexpr U32 kBoxType{L"boxType"};
inline constexpr U32 kParentRef{L"parentGXRef"};
inline constexpr Bool kBoxAnswer{L"modalDialogRetVal"};
inline constexpr Bool kBoxAnswerIsReady{L"modalDialogRetValIsReadyForReading"};

// Property pages.
inline constexpr Bool kIsInitialized{L"isInitialized"};
inline constexpr Bool kIsModified{L"isModified"};
inline constexpr Bool kApplyChanges{L"applyChanges"};
inline constexpr Bool kStopPage{L"stopGX"};
inline constexpr U32 kHelpContext{L"Context Help ID"};
inline constexpr String kTitleIniBaseName{L"localizationINIFileBaseName"};
inline constexpr String kCaption{L"Caption"};
inline constexpr Bool kResetDeviceOnExit{L"ResetDeviceOnExit"};

// Controls of one particular panel each.
inline constexpr String kChassisGuid{L"zelqChassisGUIDStr"};
inline constexpr String kChannelName{L"Channel Name"};
inline constexpr String kDeviceGuid{L"_DeviceGUID"};
inline constexpr Bool kSupportsMultipleNetworkInterfaces{L"supportsMultipleNetworkInterfaces"};
inline constexpr I32 kErrorCode{L"Code"};
inline constexpr String kErrorSource{L"Source"};
inline constexpr String kOfflineDevice{L"offlineDevice"};
inline constexpr String kDeviceClassId{L"deviceClassID"};
inline constexpr I32 kPxiChassis{L"PXIChassis"};
inline constexpr I32 kPxiSlot{L"PXISlot"};
inline constexpr U32 kConfigLocation{L"ConfigLocation"};
inline constexpr String kIpAddress{L"IPAddress"};

} // namespace control
