#pragma once

#include "sdk/explorer/Installation.h"
#include "standins/model/Api.h"
#include "support/Holders.h"

#include <functional>
#include <string>

namespace standin {

// Keys below HKEY_LOCAL_MACHINE, besides the explorer's.
inline constexpr wchar_t kBrokerKey[] = L"Software\\Vorlane\\Plotvane Broker";
inline constexpr wchar_t kLegacyDriverKey[] = L"Software\\Vorlane\\VL-DAQ\\CurrentVersion";
inline constexpr wchar_t kDriverKey[] = L"Software\\Vorlane\\VL-Telvo\\CurrentVersion";
inline constexpr wchar_t kInstallerKey[] = L"Software\\Vorlane\\Common\\Installer";

/// The folder in which the build has laid the installation out, with a trailing backslash.
STANDIN_API std::wstring installationFolder();

/// While it exists, this process has a HKEY_LOCAL_MACHINE of its own, in which the installation is registered.
class STANDIN_API PrivateRegistry {
public:
    PrivateRegistry();
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;
    ~PrivateRegistry();

    void setText(const wchar_t* key, const wchar_t* value, const std::wstring& text);
    void setNumber(const wchar_t* key, const wchar_t* value, DWORD number);
    void removeValue(const wchar_t* key, const wchar_t* value);
    void removeKey(const wchar_t* key);

    /// Gives the process the machine's own HKEY_LOCAL_MACHINE back while `action` runs.
    void withRealRegistry(const std::function<void()>& action) const;

private:
    void set(const wchar_t* key, const wchar_t* value, DWORD type, const void* data, DWORD size);

    const std::wstring m_path;
    UniqueRegKey m_root;
};

} // namespace standin
