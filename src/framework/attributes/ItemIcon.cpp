#include "framework/attributes/ItemIcon.h"

#include "sdk/explorer/Host.h"
#include "sdk/explorer/Provider.h"
#include "support/com/ComPtr.h"

namespace {

constexpr ULONG kIconsInPair = 2;

HICON iconOr(IovItemUI& item, long state, HICON fallback) noexcept
{
    HICON icon = nullptr;
    return SUCCEEDED(item.GetIcon(state, &icon)) ? icon : fallback;
}

CvlComPtr<IovProvider5> providerOf(IovItemUI* item) noexcept
{
    CvlComPtr<IUnknown> provider;
    if (const CvlComPtr<IovItemUI4> provided{item})
        provided->GetProvider(provider.put());
    return CvlComPtr<IovProvider5>(provider);
}

HICON ComposeOverlayIcon(IovProvider5& provider, const OvkIconPair& icons)
{
    if (!icons.overlay)
        return icons.base;

    CvlComPtr<IUnknown> host;
    throwIfFailed(provider.GetHostInterface(host.put()));
    CvlComPtr<IovIconCache> cache;
    throwIfFailed(QueryInterfaceOrThrow<IovHost2>(host.get())->GetIconCache(cache.put()));
    HICON composed = nullptr;
    throwIfFailed(cache->ComposeOverlayIcon(&icons, 0, kIconsInPair, &composed));
    return composed;
}

} // namespace

HRESULT GetItemDisplayIcon(IovItemUI* item, HICON* icon, HICON* openIcon) noexcept
{
    if (!item || !icon)
        return E_POINTER;

    return guarded([&] {
        OvkIconPair closed;
        throwIfFailed(item->GetIcon(kIconNormal, &closed.base));
        closed.overlay = iconOr(*item, kIconOverlay, nullptr);
        *icon = closed.base;
        if (!openIcon && !closed.overlay)
            return S_OK;

        const OvkIconPair open{iconOr(*item, kIconOpen, closed.base), iconOr(*item, kIconOpenOverlay, nullptr)};
        if (openIcon)
            *openIcon = open.base;
        // Some items give the same icon whatever state they are asked for.
        if (closed.base == closed.overlay || open.base == open.overlay || (!closed.overlay && !open.overlay))
            return S_OK;

        const auto provider = providerOf(item);
        if (!provider)
            return E_NOTIMPL;
        *icon = ComposeOverlayIcon(*provider, closed);
        if (openIcon)
            *openIcon = ComposeOverlayIcon(*provider, open);
        return S_OK;
    });
}
