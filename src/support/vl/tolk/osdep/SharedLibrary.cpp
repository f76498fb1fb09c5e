#include "support/vl/tolk/osdep/SharedLibrary.h"

#include "support/vl/tolk/Paths.h"
#include "support/vl/tolk/osdep/WinError.h"

namespace vl::tolk::osdep {
namespace {

constexpr SourceLocation kAtNoLibrary{R"(vl\tolk\osdep\SharedLibrary)", 165};
constexpr SourceLocation kAtNoSymbol{kAtNoLibrary.file, 175};
constexpr std::int32_t kErrorLibraryNotLoaded = 9999;

} // namespace

SharedLibrary::SharedLibrary(const WString& name, bool owns, bool alteredSearchPath)
    : m_name(AppendDllExtension(name)), m_owns(owns), m_alteredSearchPath(alteredSearchPath)
{
    load();
}

SharedLibrary::~SharedLibrary()
{
    if (!m_owns)
        static_cast<void>(m_module.release());
}

void SharedLibrary::load() noexcept
{
    if (!m_name.IsEmpty())
        m_module.reset(LoadLibraryExW(m_name.CStr(), nullptr, m_alteredSearchPath ? LOAD_WITH_ALTERED_SEARCH_PATH : 0));
}

void* SharedLibrary::GetSymbol(const String& name, bool optional) const
{
    void* const symbol = m_module ? reinterpret_cast<void*>(GetProcAddress(m_module.get(), name.CStr())) : nullptr;
    if (symbol || optional)
        return symbol;
    if (!m_module)
        throw WinError(kAtNoLibrary, "library not loaded", kErrorLibraryNotLoaded);
    throw WinError(kAtNoSymbol);
}

WString AppendDllExtension(const WString& name)
{
    const WString file = GetFileName(name);
    return file.IsEmpty() || file.Find(L'.') != WString::npos ? name : name + L".dll";
}

} // namespace vl::tolk::osdep
