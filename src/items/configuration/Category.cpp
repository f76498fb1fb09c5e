#include "items/configuration/Category.h"

#include "framework/attributes/AttributeView.h"
#include "framework/item/StoreObjects.h"
#include "framework/provider/Resources.h"
#include "framework/view/ItemView.h"
#include "items/configuration/NaturalOrder.h"
#include "surroundings/store/StoreRefs.h"

namespace {

constexpr GUID kAttributeViewId = "{2F079E40-FAB7-11D3-8CB3-00A02416C493}"_guid;
constexpr DWORD kAttributeViewOrder = 0x1007;
constexpr int kColumnWidth = 150;

struct NamedChild {
    CvlComPtr<IovsObject> object;
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
};

/// Null references come first.
struct tNameLess {
    bool operator()(const NamedChild& a, const NamedChild& b) const noexcept
    {
        if (!a.object || !b.object)
            return static_cast<bool>(b.object);
        return naturalCompare({names + a.nameStart, a.nameLength}, {names + b.nameStart, b.nameLength}) < 0;
    }

    const wchar_t* names;
};

/// A folder holds thousands of objects, so each name is read once, and all of them into one block.
void SortChildrenByName(StoreObjects& children)
{
    std::wstring names;
    std::vector<NamedChild> named;
    named.reserve(children.size());
    for (std::wstring name; auto& child : children) {
        // A name that cannot be read sorts as an empty one.
        tStatus2 dropped;
        name.clear();
        tOvsObjectRef(child).getStringAttribute(kAttrName, name, dropped);
        named.push_back({std::move(child), names.size(), name.size()});
        names += name;
    }
    std::ranges::sort(named, tNameLess{names.data()});
    std::ranges::transform(named, children.begin(), [](NamedChild& child) { return std::move(child.object); });
}

} // namespace

STDMETHODIMP CTelvoCategory::GetName(BSTR* name) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, name));
        return handOut(LoadProviderString(m_kind.name), name);
    });
}

STDMETHODIMP CTelvoCategory::GetChildObjects(IUnknown*** objects, ULONG* count) noexcept
{
    if (FAILED(clearOutputs(S_OK, objects, count)))
        return E_FAIL;
    return guarded([&] {
        tStatus2 status;
        StoreObjects children = EnumChildObjects(status);
        SortChildrenByName(children);
        return status.isError() ? E_FAIL : handOut(children, objects, count);
    });
}

StoreObjects CTelvoCategory::EnumChildObjects(tStatus2& status) const
{
    // Keeps the driver from changing the list while it is read.
    const tStorageReadGuard read(GetSession(status), status);
    const tOvsObjectRef folder(tOvsStorageRef(storage()).getObject(itemGuid(), status));
    return folder.getReferenceArray(kAttrChildren, status);
}

void CTelvoCategory::GetAttributeRows(std::vector<OvkAttributeRowGroup>& groups)
{
    groups.push_back({OvkAttributeRow{.objectId = itemGuid(),
                                      .attributeIds = {kAttrChildren},
                                      .iconId = kNoResource,
                                      .displayFlags = kShowValue,
                                      .machine = CvlBStr(moniker().machine)}});
}

void CTelvoCategory::GetAttributeColumns(std::vector<OvkAttributeColumn>& columns)
{
    columns.push_back({.width = kColumnWidth, .titleId = m_kind.name});
}

HRESULT CTelvoCategory::OnGetViews(DWORD flags, ItemViews& views)
{
    if (!wantsStandardViews(flags))
        return S_OK;

    const auto view = CVLComObject<CovpItemViewT<CovAttributeView>>::CreateAddRefed();
    view->Init(this, kAttributeViewId, LoadResourceString(kExplorerTextAttributes, provider().get()), kStandardViewWord,
               LoadResourceIcon(provider().get(), kExplorerIconAttributes));
    view->SetOrderWord(kAttributeViewOrder);
    views.emplace_back(view);
    return S_OK;
}

void CTelvoCategory::OnPopupMenu(MenuWriter& menu)
{
    menu.add({.command = m_kind.createCommand,
              .text = m_kind.createText,
              .status = m_kind.createText,
              .icon = kExplorerIconCreateNew});
}

void CTelvoCategory::OnCreateNew() const noexcept
{
    if (const auto services = hostServices())
        services->CreateNew(&moniker(), m_kind.explorerCategory, m_kind.createKind, 0);
}
