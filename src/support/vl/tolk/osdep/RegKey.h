#pragma once

#include "support/Holders.h"
#include "support/vl/tolk/String.h"

namespace vl::tolk::osdep {

/// An open registry key, of this machine or of another.
class RegKey {
public:
    enum class Root {
        CurrentUser,
        LocalMachine,
        ClassesRoot,
        Users,
        LocalMachine32,
        LocalMachine64,
    };

    /// Opens `prefix` + `subKey`; a null prefix means the maker's key below Software. Throws WinError.
    RegKey(Root root, const WString& subKey, bool readOnly, bool create, const wchar_t* prefix = nullptr,
           const wchar_t* machine = nullptr);
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey();

    /// Gives `fallback` for anything but a REG_DWORD of four bytes.
    DWORD ReadDword(const wchar_t* name, DWORD fallback) const noexcept;

private:
    WString m_machine;
    UniqueRegKey m_remoteRoot;
    UniqueRegKey m_key;
};

} // namespace vl::tolk::osdep
