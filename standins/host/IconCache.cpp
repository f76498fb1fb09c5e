/*
 * Keeps one list of 16 by 16 icons and a map of composed ones. GetIconIndex adds an icon on first
 * sight and later answers from its map, so an index fits only the list that GetImageList of the
 * same object hands out. ComposeOverlayIcon draws a pair once and keeps the result. The cache
 * still owns the handles it gives out, and they die with it.
 */
#include "standins/host/IconCache.h"

#include "standins/model/Calls.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

#include <array>
#include <map>

namespace standin {
namespace {

using UniqueImageList = Unique<HIMAGELIST, ImageList_Destroy>;
using UniqueIcon = Unique<HICON, DestroyIcon>;
using UniqueBitmap = Unique<HBITMAP, DeleteObject>;
using UniqueDC = Unique<HDC, DeleteDC>;

constexpr int kIconSize = 16;

UniqueIcon drawOver(HICON base, HICON overlay)
{
    BITMAPINFO format{};
    format.bmiHeader = {sizeof format.bmiHeader, kIconSize, kIconSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    const UniqueBitmap colours(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0));
    // One bit a pixel makes 16 * 16 / 8 = 32 bytes, and zero bits let the colour bitmap show.
    const std::array<BYTE, kIconSize * kIconSize / CHAR_BIT> opaque{};
    const UniqueBitmap mask(CreateBitmap(kIconSize, kIconSize, 1, 1, opaque.data()));
    {
        // ImageList_Merge would lose the alpha channel of the base.
        const UniqueDC canvas(CreateCompatibleDC(nullptr));
        SelectObject(canvas.get(), colours.get());
        for (HICON layer : {base, overlay})
            DrawIconEx(canvas.get(), 0, 0, layer, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
    // The canvas is gone by now, so the bitmap is no longer selected into a DC. CreateIconIndirect
    // copies both bitmaps, so the holders may delete them on return.
    ICONINFO parts{TRUE, 0, 0, mask.get(), colours.get()};
    return UniqueIcon(CreateIconIndirect(&parts));
}

class IconCache : public CVLComObjectRoot, public IovIconCache {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovIconCache>(); }

    STDMETHODIMP GetImageList(HIMAGELIST* images) noexcept override
    {
        return serve("IovIconCache::GetImageList", [&] { return handOutValue(m_images.get(), images); });
    }

    STDMETHODIMP GetIconIndex(HICON icon, OvkWord, int* index) noexcept override
    {
        return serve("IovIconCache::GetIconIndex", [&] { return handOutValue(indexOf(icon), index); });
    }

    STDMETHODIMP ComposeOverlayIcon(const OvkIconPair* icons, OvkWord, ULONG count, HICON* composed) noexcept override
    {
        return serve("IovIconCache::ComposeOverlayIcon", [&] {
            if (count != 2)
                return E_INVALIDARG;
            // A new key starts with an empty holder and a failed drawing leaves it empty, so the
            // next request for the pair tries again.
            UniqueIcon& icon = m_composed[{icons->base, icons->overlay}];
            if (!icon)
                icon = drawOver(icons->base, icons->overlay);
            return handOutValue(icon.get(), composed);
        });
    }

private:
    int indexOf(HICON icon)
    {
        // The key is the handle, not the picture. A failed add throws before the map is touched.
        if (!m_indexes.contains(icon)) {
            const int index = ImageList_AddIcon(m_images.get(), icon);
            if (index < 0)
                throw E_INVALIDARG;
            m_indexes[icon] = index;
        }
        return m_indexes[icon];
    }

    const UniqueImageList m_images{ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 0, 16)};
    std::map<HICON, int> m_indexes;
    std::map<std::pair<HICON, HICON>, UniqueIcon> m_composed;
};

} // namespace

CvlComPtr<IovIconCache> createIconCache()
{
    return CVLComObject<IconCache>::CreateAddRefed();
}

} // namespace standin
