#pragma once

#include "sdk/Exports.h"
#include "sdk/explorer/Provider.h"
#include "support/Holders.h"
#include "support/com/ComPtr.h"

#include <string>

namespace standin {

/// The built provider DLL, loaded from the installation for as long as this exists.
class Module {
public:
    Module();

    static std::wstring path();
    static bool isInMemory();

    HMODULE handle() const { return m_library.get(); }

    /// Null when the DLL did not load, or gives none.
    CvlComPtr<IovProvider5> provider(bool createNew = false) const;

private:
    UniqueModule m_library;
};

} // namespace standin
