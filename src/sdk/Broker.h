#pragma once

// The graphical environment's broker, which runs panel programs (vlovkimp.dll or PVBroker.dll).

#include "sdk/Platform.h"

/// Names an open panel; 0 names none.
using GXRef = std::uint32_t;

/// Passed with almost every call. Only the broker knows what the words mean.
struct PVBrokerOptions {
    std::uint32_t words[4];
};
static_assert(sizeof(PVBrokerOptions) == 16);

/// The options of an initialised provider.
inline constexpr PVBrokerOptions kBrokerOptions{{3, 16, 0, 0}};

enum class GXExecState : std::int32_t {
    Broken = 0,
    Idle = 1,
    Running = 2,
    RunningAsSubPanel = 3,
};

/// `error` may be null. Where it is not, a value other than 0 means failure, whatever the HRESULT says.
struct IvlPVBroker : IUnknown {
    using Options = const PVBrokerOptions*;
    using Error = std::int32_t*;

    STDMETHOD(OpenGXRef)(const wchar_t* path, GXRef* ref, Options, Error) noexcept = 0;
    STDMETHOD(InitGXRef)(GXRef ref, Options, Error) noexcept = 0;
    STDMETHOD(InsertFrontPanel)(GXRef ref, OvkWord, HWND parent, HWND* frontPanel, Options, Error) noexcept = 0;
    STDMETHOD(EmbedFrontPanel)(GXRef ref, OvkWord, HWND host, OvkWord, Options, Error) noexcept = 0;
    STDMETHOD(AttachFrontPanel)(GXRef ref, OvkWord, HWND frontPanel, Options, Error) noexcept = 0;
    STDMETHOD(SetFrontPanelOpen)(GXRef ref, BOOL open, Options, Error) noexcept = 0;
    STDMETHOD(RunGX)(GXRef ref, BOOL wait, Options, Error) noexcept = 0;
    STDMETHOD(GetExecState)(GXRef ref, GXExecState* state, Options, Error) noexcept = 0;
    STDMETHOD(GetFrontPanelBounds)
    (GXRef ref, OvkWord, short* left, short* top, short* right, short* bottom, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(12)
    OVK_RESERVED_SLOT(13)
    OVK_RESERVED_SLOT(14)
    OVK_RESERVED_SLOT(15)
    OVK_RESERVED_SLOT(16)
    STDMETHOD(GetBoolControl)(GXRef ref, const wchar_t* name, bool* value, Options, Error) noexcept = 0;
    STDMETHOD(GetStringControl)(GXRef ref, const wchar_t* name, BSTR* value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(19)
    STDMETHOD(GetI32Control)(GXRef ref, const wchar_t* name, std::int32_t* value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(21)
    STDMETHOD(GetU32Control)(GXRef ref, const wchar_t* name, std::uint32_t* value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(23)
    OVK_RESERVED_SLOT(24)
    OVK_RESERVED_SLOT(25)
    OVK_RESERVED_SLOT(26)
    STDMETHOD(SetBoolControl)(GXRef ref, const wchar_t* name, BOOL value, Options, Error) noexcept = 0;
    STDMETHOD(SetStringControl)(GXRef ref, const wchar_t* name, const wchar_t* value, Options, Error) noexcept = 0;
    STDMETHOD(SetI32Control)(GXRef ref, const wchar_t* name, std::int32_t value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(30)
    STDMETHOD(SetU32Control)(GXRef ref, const wchar_t* name, std::uint32_t value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(32)
    OVK_RESERVED_SLOT(33)
    STDMETHOD(SetWindowControl)(GXRef ref, const wchar_t* name, HWND value, Options, Error) noexcept = 0;
    STDMETHOD(SetGXRefControl)(GXRef ref, const wchar_t* name, GXRef value, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(36)
    STDMETHOD(RemoveFrontPanel)(HWND frontPanel, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(38)
    STDMETHOD(ReleaseFrontPanel)(HWND frontPanel, Options, Error) noexcept = 0;
    STDMETHOD(CloseGXRef)(GXRef ref, Options, Error) noexcept = 0;
    OVK_RESERVED_SLOT(41)
    OVK_RESERVED_SLOT(42)
    OVK_RESERVED_SLOT(43)
    STDMETHOD(GetAppWindow)(HWND* window) noexcept = 0;
    STDMETHOD(ActivateFrontPanel)(HWND host) noexcept = 0;
    OVK_RESERVED_SLOT(46)
    STDMETHOD(SetFrontPanelCursor)(HWND frontPanel, HCURSOR cursor) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IvlPVBroker> = "{4D2ED1F0-0E57-4FC9-AA86-5A059D6466D8}"_guid; // chosen here

namespace nVLGXOBS100 {

inline constexpr std::int32_t kEventDone = 0; ///< done, or changed; the value is the OK flag
inline constexpr std::int32_t kEventHelp = 1; ///< the value is the help context

/// How a running panel calls back. It receives the object's address in its control "Dispatcher".
class iGXObserverDispatcher {
public:
    virtual void Notify(std::int32_t event, std::int32_t value) noexcept = 0;
    /// `param` is the address of a narrow text, which lives only as long as the call.
    virtual void LaunchSubGX(const char* spec, std::int32_t param, bool inSheet) noexcept = 0;
    virtual void LaunchModalMessageBox(const char* spec, const char* title, const char* message,
                                       std::uint32_t boxType) noexcept = 0;

protected:
    ~iGXObserverDispatcher() = default;
};

} // namespace nVLGXOBS100

/// Sees the messages of the broker's windows first, and answers non-zero for one that it has dealt with.
using PVBrokerPretranslator = int (*)(MSG* message);

extern "C" {
/// vlovkimp.dll, delay-loaded. Leaves `broker` null when it has none to give.
void VlOvkGetPVBroker(IvlPVBroker** broker, int environmentVersion, bool flag);

// PVBroker.dll is never linked against: the module looks these up by name.
void GetPVBroker(IvlPVBroker** broker, int environmentVersion, bool flag);
void RegisterPVBrokerMessagePretranslator(PVBrokerPretranslator pretranslator);
void UnregisterPVBrokerMessagePretranslator(PVBrokerPretranslator pretranslator);
}
