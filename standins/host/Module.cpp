/*
 * Loads the provider DLL by its full path and gets the provider through its export.
 */
#include "standins/host/Module.h"

#include "standins/model/Installation.h"

namespace standin {

Module::Module() : m_library(LoadLibraryW(path().c_str())) {}

std::wstring Module::path()
{
    return installationFolder() + L"Orvikan\\UI Providers\\vltkfuiu.dll";
}

bool Module::isInMemory()
{
    // Takes no reference, so asking neither loads the DLL nor keeps it loaded.
    return GetModuleHandleW(path().c_str()) != nullptr;
}

CvlComPtr<IovProvider5> Module::provider(bool createNew) const
{
    CvlComPtr<IovProvider> provider;
    if (const auto get = findExport<decltype(ovGetProvider)>(handle(), "ovGetProvider"))
        get(createNew, reinterpret_cast<void**>(provider.put()));
    return CvlComPtr<IovProvider5>(provider);
}

} // namespace standin
