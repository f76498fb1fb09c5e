#pragma once

#include "support/Holders.h"
#include "support/vl/tolk/String.h"

namespace vl::tolk::osdep {

/// A library that is loaded by name. One that cannot be loaded shows only when a symbol is wanted from it.
class SharedLibrary {
public:
    /// Without `owns` the library stays loaded when the object goes.
    SharedLibrary(const WString& name, bool owns, bool alteredSearchPath);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    virtual ~SharedLibrary();

    virtual void Load() noexcept { load(); }
    virtual void Unload() noexcept { m_module.reset(); }

    /// A symbol that cannot be had is null when it is optional, and a WinError otherwise.
    void* GetSymbol(const String& name, bool optional) const;
    void* GetSymbol(const WString& name, bool optional) const { return GetSymbol(String(name), optional); }

private:
    void load() noexcept;

    const WString m_name;
    UniqueModule m_module;
    const bool m_owns;
    const bool m_alteredSearchPath;
};

/// Adds ".dll" to a name whose file part has no extension.
WString AppendDllExtension(const WString& name);

} // namespace vl::tolk::osdep
