#include "sdk/PanelControls.h"
#include "standins/broker/Environment.h"
#include "standins/model/Model.h"
#include "support/Text.h"

#include <algorithm>

namespace standin {
namespace {

using namespace control;

// Controls that only the panels themselves know.
constexpr String kObjectName{L"Object Name"};
constexpr String kNewName{L"New Name"};
constexpr String kSetting{L"Setting"};

template <Kind kind>
ControlValue zeroOf(Named<kind>)
{
    // The kinds stand in the order of the value's alternatives.
    return ControlValue(std::in_place_index<static_cast<std::size_t>(kind)>);
}

template <class... Controls>
void declare(PanelScript& script, Controls... controls)
{
    (script.controls.emplace(controls.name, zeroOf(controls)), ...);
}

/// Puts a script together line by line.
class Script {
public:
    Script(PanelKind kind, const wchar_t* heading, SIZE size = {440, 210}) : m_script(blankScript(kind, heading))
    {
        m_script.bounds = {0, 0, size.cx, size.cy};
    }

    template <class... Controls>
    Script& has(Controls... controls)
    {
        declare(m_script, controls...);
        return *this;
    }

    template <Kind kind>
    Script& shows(Named<kind> control, const wchar_t* label)
    {
        m_script.fields.push_back({control.name, label});
        return has(control);
    }

    template <Kind kind>
    Script& asks(Named<kind> control, const wchar_t* label, std::function<std::vector<Choice>()> choices = {})
    {
        m_script.fields.push_back({control.name, label, true, std::move(choices)});
        return has(control);
    }

    /// Such a panel is given the hardware-configuration handle instead.
    Script& withoutTarvenHandle()
    {
        m_script.controls.erase(kTarvenHandle.name);
        return *this;
    }

    Script& onRun(PanelAction action)
    {
        m_script.onRun = std::move(action);
        return *this;
    }

    Script& onOk(std::function<bool(ScriptedPanel&)> action)
    {
        m_script.onOk = std::move(action);
        return *this;
    }

    operator PanelScript() const { return m_script; }

private:
    PanelScript m_script;
};

std::function<std::vector<Choice>()> oneOf(std::vector<Choice> choices)
{
    return [choices = std::move(choices)] { return choices; };
}

std::wstring plainText(const GUID& id)
{
    return widen(GuidToPlainText(id));
}

/// A copy of the stored object that the module has named to the panel.
std::optional<Object> objectOf(const ScriptedPanel& panel)
{
    const std::wstring written = panel.text(kOvsObject.name) + panel.text(kObjectId.name);
    const auto names = [&](const GUID& id) { return written.find(plainText(id)) != std::wstring::npos; };
    for (const auto locked = model(); const auto& [id, object] : locked->objects) {
        if (names(id) || names(inMemoryIdOf(id)) || written == GUIDToString(id))
            return object;
    }
    return std::nullopt;
}

void showObjectName(ScriptedPanel& panel)
{
    if (const auto object = objectOf(panel))
        panel.set(kObjectName.name, object->name());
}

Script objectPanel(PanelKind kind, const wchar_t* heading, SIZE size = {440, 210})
{
    return Script(kind, heading, size).shows(kObjectName, L"Name").onRun(showObjectName);
}

Script objectView(const wchar_t* heading)
{
    return objectPanel(PanelKind::View, heading)
        .shows(kDeviceIdentifier, L"Device identifier")
        .shows(kObjectId, L"Stored object")
        .shows(kLanguage, L"Language");
}

void composeErrorText(ScriptedPanel& panel)
{
    panel.set(kMessage.name,
              L"Error " + toText(panel.value(kErrorCode.name)) + L" occurred at " + panel.text(kErrorSource.name));
}

bool channelExists(const std::wstring& name, const std::wstring& machine)
{
    const auto locked = model();
    return std::ranges::any_of(locked->objects, [&](const auto& entry) {
        const Object& object = entry.second;
        return object.classId == kClassChannel && object.machine == machine && equalsNoCase(object.name(), name);
    });
}

void proposeChannelName(ScriptedPanel& panel)
{
    const auto original = objectOf(panel);
    const std::wstring stem = panel.text(kChannelName.name) + L" Copy";
    std::wstring name = stem;
    for (int number = 2; original && channelExists(name, original->machine); ++number)
        name = stem + L' ' + std::to_wstring(number);
    panel.set(kNewName.name, name);
}

bool copyChannel(ScriptedPanel& panel)
{
    const auto original = objectOf(panel);
    if (!original)
        return true;
    const std::wstring name = panel.text(kNewName.name);
    if (name.empty() || channelExists(name, original->machine))
        return false;

    const GUID copy = addChannel(name, original->machine);
    const auto locked = model();
    locked->driverObject(copy).driver = locked->driverObject(original->id).driver;
    return true;
}

/// Modules, carriers and accessories cannot stand alone.
bool canBeSimulated(const GUID& deviceClass)
{
    constexpr tStorageClass kWholeDevices[] = {kStorageDevice, kStorageZELQChassis, kStorageRelayonDevice,
                                               kStorageFerrow};
    const auto locked = model();
    const auto* storageClass = std::get_if<LONG>(locked->findClassAttribute(deviceClass, kClassAttrStorageClass));
    return storageClass && std::ranges::count(kWholeDevices, static_cast<tStorageClass>(*storageClass)) != 0;
}

/// The products that can be simulated, by name.
std::vector<Choice> deviceClasses()
{
    std::vector<Choice> choices;
    for (const auto locked = model(); const auto& [id, entry] : locked->classes) {
        if (canBeSimulated(id) && entry.attributes.contains(kClassAttrProductText))
            choices.push_back({entry.name, plainText(id)});
    }
    std::ranges::sort(choices, {}, &Choice::label);
    return choices;
}

bool nameChosenDevice(ScriptedPanel& panel)
{
    for (const Choice& choice : deviceClasses()) {
        if (choice.value == panel.value(kDeviceClassId.name))
            panel.set(kOfflineDevice.name, choice.label);
    }
    return true;
}

void proposeNoSlot(ScriptedPanel& panel)
{
    panel.set(kPxiChassis.name, -1);
    panel.set(kPxiSlot.name, -1);
}

} // namespace

PanelScript blankScript(PanelKind kind, std::wstring heading)
{
    PanelScript script;
    script.kind = kind;
    script.heading = std::move(heading);
    declare(script, kLanguage);
    if (kind == PanelKind::Program)
        return script;

    declare(script, kConfigHandle, kTarvenHandle, kDispatcher, kDispatchData, kOvsObject, kDeviceIdentifier,
            kRemoteTarget, kBoxAnswer, kBoxAnswerIsReady);
    if (kind == PanelKind::Page) {
        declare(script, kIsInitialized, kIsModified, kApplyChanges, kStopPage, kHelpContext, kCaption,
                kResetDeviceOnExit);
    } else {
        declare(script, kOwnRef, kDefaultDir, kStop, kFrontPanelWindow, kFrontPanelParent, kIsShown, kWaitingToShow,
                kReadyToShow, kWasSized, kMinWidth, kMinHeight, kShowProgressBar, kObjectId, kErrorString);
    }
    return script;
}

Scripts installedScripts()
{
    using enum PanelKind;
    return {
        {L"errHandlerCaller.gxt", Script(Program, L"").has(kErrorCode, kErrorSource, kMessage).onRun(composeErrorText)},
        {L"subSetDefaultDeviceGUID.gx", Script(Program, L"").has(kDeviceGuid)},

        {L"ErrorView.gxt", Script(View, L"This item cannot be shown.").shows(kErrorString, L"")},
        {L"TEDSDatasheetView.gxt",
         objectPanel(View, L"The sensor's electronic data sheet").shows(kObjectId, L"Stored object")},
        {L"DeviceSettings.gxt", objectView(L"General settings of the device")},
        {L"NetworkConfig.gxt", objectView(L"Network settings of the device")},
        {L"SigCondFirmwareUpdater.gxt", objectView(L"Firmware of the device")},

        {L"DeviceAccessoryPage.gxt",
         objectPanel(Page, L"Choose the accessory that is connected.", {380, 160})
             .asks(kSetting, L"Accessory", oneOf({{L"None", L"none"}, {L"Terminal block", L"terminal block"}}))},
        {L"DevicePowerUpPage.gxt",
         objectPanel(Page, L"Choose the state of the outputs at power-up.", {460, 240})
             .shows(kDeviceIdentifier, L"Device identifier")
             .asks(kSetting, L"Outputs", oneOf({{L"Floating", L"floating"}, {L"Low", L"low"}, {L"High", L"high"}}))
             .asks(kResetDeviceOnExit, L"Reset the device", oneOf({{L"No", false}, {L"Yes", true}}))},

        {L"MessageBox.gxt",
         Script(Dialog, L"Please confirm.", {360, 150}).shows(kMessage, L"").has(kBoxType, kParentRef)},
        {L"ZELQConfig.gxt", Script(Dialog, L"Configure the simulated chassis.")
                                .shows(kChassisGuid, L"Chassis")
                                .shows(kTarvenHandle, L"Session")},
        {L"ConfigureTEDS.gxt",
         objectPanel(Dialog, L"Configure the sensors of this device.").shows(kOvsObject, L"Stored object")},
        {L"ReconnectNetworkDevice.gxt", objectPanel(Dialog, L"Reconnect this network device.")
                                            .shows(kOvsObject, L"Stored object")
                                            .withoutTarvenHandle()},
        {L"DeviceDiscovery.gxt", Script(Dialog, L"Look for network devices.")
                                     .shows(kSupportsMultipleNetworkInterfaces, L"All interfaces")
                                     .shows(kTarvenHandle, L"Session")},
        {L"CopyGlobalChannel.gxt", Script(Dialog, L"Enter an unused name for the copy.")
                                       .shows(kChannelName, L"Channel")
                                       .shows(kRemoteTarget, L"System")
                                       .asks(kNewName, L"New name")
                                       .withoutTarvenHandle()
                                       .onRun(proposeChannelName)
                                       .onOk(copyChannel)},
        {L"ChooseOfflineDevice.gxt", Script(Dialog, L"Choose the device to simulate.")
                                         .asks(kDeviceClassId, L"Device", deviceClasses)
                                         .asks(kPxiChassis, L"Chassis")
                                         .asks(kPxiSlot, L"Slot")
                                         .has(kOfflineDevice)
                                         .onRun(proposeNoSlot)
                                         .onOk(nameChosenDevice)},
        {L"ReassignDeviceNamesDlg.gxt",
         Script(Dialog, L"Give all devices of a system their default names.")
             .asks(kConfigLocation, L"System", oneOf({{L"This computer", 0U}, {L"A remote system", 1U}}))
             .asks(kIpAddress, L"Remote address")
             .withoutTarvenHandle()},
    };
}

} // namespace standin
