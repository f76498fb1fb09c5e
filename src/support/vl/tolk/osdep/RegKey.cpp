#include "support/vl/tolk/osdep/RegKey.h"

#include "support/Boundary.h"
#include "support/vl/tolk/osdep/SharedLibrary.h"
#include "support/vl/tolk/osdep/WinError.h"

#include <winnetwk.h>

namespace vl::tolk::osdep {
namespace {

constexpr SourceLocation kAtConnect{R"(vl\tolk\osdep\RegKey)", 159};
constexpr SourceLocation kAtOpen{kAtConnect.file, 191};

constexpr wchar_t kMakerPrefix[] = LR"(Software\Vorlane\)";
constexpr REGSAM kReadAccess = KEY_READ & ~KEY_NOTIFY;
constexpr REGSAM kWriteAccess = kReadAccess | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

struct Hive {
    HKEY key;
    REGSAM view = 0;
};

Hive hiveOf(RegKey::Root root) noexcept
{
    using enum RegKey::Root;
    switch (root) {
    case CurrentUser:
        return {HKEY_CURRENT_USER};
    case LocalMachine:
        return {HKEY_LOCAL_MACHINE};
    case ClassesRoot:
        return {HKEY_CLASSES_ROOT};
    case Users:
        return {HKEY_USERS};
    case LocalMachine32:
        return {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
    case LocalMachine64:
        return {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY};
    }
    return {nullptr};
}

/// Closing a remote registry leaves the network connection that it used open.
void cancelConnection(const WString& machine)
{
    const SharedLibrary network(L"mpr.dll", true, false);
    using Cancel = decltype(WNetCancelConnection2W);
    if (auto* cancel = reinterpret_cast<Cancel*>(network.GetSymbol("WNetCancelConnection2W", true)))
        cancel((machine + LR"(\ipc$)").CStr(), 0, FALSE);
}

} // namespace

RegKey::RegKey(Root root, const WString& subKey, bool readOnly, bool create, const wchar_t* prefix,
               const wchar_t* machine)
    : m_machine(machine)
{
    auto [parent, view] = hiveOf(root);
    if (!m_machine.IsEmpty()) {
        if (const LSTATUS error = RegConnectRegistryW(machine, parent, m_remoteRoot.put()))
            throw WinError(kAtConnect, error);
        parent = m_remoteRoot.get();
    }

    const WString path = (prefix ? prefix : kMakerPrefix) + subKey;
    const REGSAM access = (readOnly && !create ? kReadAccess : kWriteAccess) | view;
    const LSTATUS error =
        create ? RegCreateKeyExW(parent, path.CStr(), 0, nullptr, 0, access, nullptr, m_key.put(), nullptr)
               : RegOpenKeyExW(parent, path.CStr(), 0, access, m_key.put());
    if (error != ERROR_SUCCESS)
        throw WinError(kAtOpen, error);
}

RegKey::~RegKey()
{
    if (!m_remoteRoot)
        return;
    m_key.reset();
    m_remoteRoot.reset();
    guarded([this] { cancelConnection(m_machine); });
}

DWORD RegKey::ReadDword(const wchar_t* name, DWORD fallback) const noexcept
{
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS error = RegQueryValueExW(m_key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    return error == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : fallback;
}

} // namespace vl::tolk::osdep
