#pragma once

#include "items/configuration/SessionItem.h"

/// All that differs between the folders of tasks, channels and scales.
struct CategoryKind {
    int name = kNoResource; ///< also the title of the attribute view's column
    int icon = kNoResource;
    GUID createCommand{};
    int createText = kNoResource;
    GUID createKind{};
    GUID explorerCategory{}; ///< under which the explorer's create-new flow runs
};

/// The folder of one kind of stored objects on one system.
class CTelvoCategory : public CTelvoSessionItem {
public:
    /// `kind` must outlive the item.
    explicit CTelvoCategory(const CategoryKind& kind) noexcept : m_kind(kind) { setIcon(kind.icon); }

    STDMETHODIMP GetName(BSTR* name) noexcept override;
    /// In the natural order of their names.
    STDMETHODIMP GetChildObjects(IUnknown*** objects, ULONG* count) noexcept override;

    void GetAttributeRows(std::vector<OvkAttributeRowGroup>& groups) override;
    void GetAttributeColumns(std::vector<OvkAttributeColumn>& columns) override;

protected:
    ~CTelvoCategory() = default;

    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override { OnPopupMenu(toolbar); }
    HRESULT OnGetViews(DWORD flags, ItemViews& views) override;

    void OnCreateNew() const noexcept;

private:
    std::vector<CvlComPtr<IovsObject>> EnumChildObjects(tStatus2& status) const;

    const CategoryKind& m_kind;
};

/// The folder of one kind, which answers that kind's command and no other.
template <const CategoryKind& Kind>
class CTelvoCategoryOf : public CovCommandMap<CTelvoCategoryOf<Kind>, CTelvoCategory> {
public:
    CTelvoCategoryOf() noexcept : CTelvoCategoryOf::CovCommandMap(Kind) {}

    static void RegisterCommands(OvkCmdTables<CTelvoCategoryOf>& commands)
    {
        commands.add(Kind.createCommand, &CTelvoCategoryOf::OnCreateNew);
    }

protected:
    ~CTelvoCategoryOf() = default;
};
