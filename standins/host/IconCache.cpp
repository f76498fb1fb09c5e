#include "standins/host/IconCache.h"

#include "standins/model/Calls.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

#include <map>

namespace standin {
namespace {

using UniqueImageList = Unique<HIMAGELIST, ImageList_Destroy>;
using UniqueIcon = Unique<HICON, DestroyIcon>;

constexpr int kIconSize = 16;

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
            UniqueIcon& icon = m_composed[{icons->base, icons->overlay}];
            if (!icon) {
                const UniqueImageList merged(ImageList_Merge(m_images.get(), indexOf(icons->base), m_images.get(),
                                                             indexOf(icons->overlay), 0, 0));
                icon.reset(ImageList_GetIcon(merged.get(), 0, ILD_TRANSPARENT));
            }
            return handOutValue(icon.get(), composed);
        });
    }

private:
    int indexOf(HICON icon)
    {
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
