/*
 * Finds texts and small icons by id. Other ids than negative ones go to the given provider, else
 * to the current one, else straight to our own resource module. Negative ids go to the explorer's
 * modules, where the one for the user's language comes before the explorer itself.
 */
#include "framework/provider/Resources.h"

#include "framework/provider/Provider.h"
#include "support/LocalizedFileName.h"
#include "support/com/TaskMemory.h"

namespace {

constexpr int kStringBufferSize = 1024;
constexpr wchar_t kHostResourceModule[] = L"VlOvkRes.dll";
constexpr wchar_t kHostModule[] = L"OvOvk.dll";

/// What `load` finds in the explorer's resource module for the user's language, or else in the explorer itself.
template <class Resource>
Resource loadHostResource(Resource (*load)(HMODULE, UINT), int negativeId)
{
    const auto loadFrom = [&](const UniqueModule& module) {
        // The unsigned subtraction makes the id positive, -5 becoming 5, and cannot overflow even
        // for the lowest int.
        return module ? load(module.get(), 0U - negativeId) : Resource{};
    };

    const LocalizedHostResources localized = FindLocalizedHostResources();
    UniqueModule resources(LoadLibraryW(localized.fileName.c_str()));
    // A failed search leaves kNoLanguage, which differs from LANG_ENGLISH too, so the plain name
    // is then tried as well.
    if (!resources && localized.language != LANG_ENGLISH)
        resources.reset(LoadLibraryW(kHostResourceModule));

    const Resource found = loadFrom(resources);
    // The explorer's own module is loaded only when the resource was not found before.
    return found != Resource{} ? found : loadFrom(UniqueModule(LoadLibraryW(kHostModule)));
}

} // namespace

std::string LoadModuleString(HMODULE module, UINT id)
{
    char text[kStringBufferSize];
    // LoadStringA gives the length without the terminator, and 0 for a missing id, so the unset
    // buffer is never read.
    return {text, static_cast<std::size_t>(LoadStringA(module, id, text, kStringBufferSize))};
}

HICON loadSmallIcon(HMODULE module, UINT id) noexcept
{
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

std::string loadNarrowString(int id)
{
    return LoadModuleString(CovProvider::s_hResources, id);
}

std::wstring LoadProviderString(int id)
{
    const auto provider = CovProvider::GetCurrent();
    // The reference in `provider` keeps it alive during GetString(), which runs after s_lock is
    // free.
    return provider ? provider->GetString(id) : widen(loadNarrowString(id));
}

HICON LoadProviderIcon(int id)
{
    const auto provider = CovProvider::GetCurrent();
    return provider ? provider->GetIcon(id) : loadSmallIcon(CovProvider::s_hResources, id);
}

std::wstring loadResourceText(int id, CovProvider* provider)
{
    if (id < 0)
        return widen(loadHostResource(LoadModuleString, id));
    return provider ? provider->GetString(id) : LoadProviderString(id);
}

CvlBStr LoadResourceString(int id, CovProvider* provider)
{
    const std::wstring text = loadResourceText(id, provider);
    return text.empty() ? CvlBStr() : CvlBStr(text);
}

HICON LoadResourceIcon(CovProvider* provider, int id)
{
    if (id < 0)
        return loadHostResource<HICON>(loadSmallIcon, id);
    return provider ? provider->GetIcon(id) : LoadProviderIcon(id);
}

HRESULT LoadResourceIcon(CovProvider* provider, int id, HICON* icon) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, icon));
        *icon = LoadResourceIcon(provider, id);
        return *icon ? S_OK : E_NOTIMPL;
    });
}

LocalizedHostResources FindLocalizedHostResources()
{
    LocalizedHostResources resources;
    LCID locale = kUserLanguage;
    // `locale` is read back after the call, and only its primary language is kept.
    if (SUCCEEDED(LocalizedFileName(kHostResourceModule, nullptr, &resources.fileName, &locale)))
        resources.language = PRIMARYLANGID(locale);
    return resources;
}
