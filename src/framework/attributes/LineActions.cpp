#include "framework/attributes/LineActions.h"

#include "framework/attributes/RowItems.h"
#include "framework/moniker/EnumVLIM.h"
#include "framework/moniker/Monikers.h"
#include "framework/moniker/StorageMoniker.h"
#include "framework/transfer/DragData.h"
#include "support/ui/Geometry.h"

namespace {

bool isInClientArea(HWND window, POINT onScreen) noexcept
{
    RECT client{};
    GetClientRect(window, &client);
    ScreenToClient(window, &onScreen);
    return PtInRect(&client, onScreen);
}

POINT cornerOf(HWND window) noexcept
{
    const RECT frame = screenRectOf(window);
    return {frame.left, frame.top};
}

/// What the user edits: the item's name for editing when it gives one, otherwise its name.
std::optional<std::wstring> editableNameOf(IovItemUI& item)
{
    CvlBStr name;
    if (const CvlComPtr<IovItemUI3> editable{&item}; editable && editable->GetEditName(name.put()) == S_OK)
        return name.str();
    if (item.GetName(name.put()) == S_OK && name)
        return name.str();
    return std::nullopt;
}

} // namespace

void LineActions::OnContextMenu(HWND view, POINT onScreen) const
{
    const int selected = m_list.selectedCount();
    if (selected > 1)
        return;

    IUnknown* const owner = static_cast<IovItemUI*>(&m_owner);
    if (isInClientArea(view, onScreen)) {
        const int line = m_list.lineAt(onScreen);
        showMenu(line == kNoLine ? owner : extensionOfLine(line).get(), onScreen);
    } else if (selected == 0) {
        showMenu(owner, cornerOf(view));
    } else if (const int line = m_list.nextLine(LVNI_SELECTED | LVNI_FOCUSED); line != kNoLine) {
        showMenu(extensionOfLine(line).get(), m_list.endOfLabel(line));
    }
}

void LineActions::OnDoubleClick(int line) const
{
    const auto row = m_rows.FindRowOfLine(line);
    if (const auto services = m_owner.hostServices(); services && row) {
        const VLIM moniker = monikerOfRow(*row);
        services->NotifyItem(&moniker, kNotifySelect, 0, 0, 0);
    }
}

bool LineActions::OnKeyDown(WPARAM key) const
{
    if (key == VK_DELETE)
        deleteSelection();
    else if (key == VK_F2)
        m_list.editLabel(m_list.nextLine(LVNI_FOCUSED));
    return key == VK_DELETE || key == VK_F2;
}

void LineActions::OnBeginDrag(int line, IDropSource& source) const
{
    const auto row = m_rows.FindRowOfLine(line);
    const auto services = m_owner.hostServices();
    if (!row || !services || !m_owner.storage())
        return;

    VLIM moniker;
    throwIfFailed(FillVLIMFromSession(&moniker, m_owner.storage(), row->objectId));
    CvlComPtr<IUnknown> item;
    if (FAILED(services->GetItemUI(&moniker, item.put())) || !item)
        return;

    const auto data = CVLComObject<CovuDragData>::CreateAddRefed();
    data->SetItem(item.get());
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(data.get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
}

bool LineActions::OnRenameItem(const VLIM* moniker) const
{
    const int line = m_list.nextLine(LVNI_FOCUSED);
    const auto item = extensionOfLine(line);
    if (!item)
        return false;

    if (const CvlComPtr<IovItemUI3> named{item}) {
        VLIM own;
        if (!moniker || FAILED(named->GetVLIM(&own)) || CompareVLIM(own, *moniker) != 0)
            return false;
    }
    return m_list.editLabel(line);
}

bool LineActions::OnBeginLabelEdit(int line)
{
    m_editedRow = m_rows.FindRowOfLine(line);
    const auto item = m_editedRow ? GetRowItem(m_owner, *m_editedRow) : nullptr;
    DWORD flags = 0;
    if (!item || FAILED(item->GetFlags(&flags)) || !(flags & kItemRenamable))
        return false;

    // The list's own text is the label, which is narrowed to the system's code page and may be cut short.
    m_editor = m_list.labelEditor();
    if (const auto name = editableNameOf(*item); name && m_editor)
        m_editor.offer(*name);
    return true;
}

void LineActions::OnEndLabelEdit(int line, bool givenText)
{
    // The list hands the text over narrowed to the system's code page and cut to the length of a label that it draws.
    // Some versions leave it out when it equals the label, and the label is the name narrowed: a name with a letter
    // that the code page lacks, retyped as the label shows it, would be taken for a cancelled edit.
    const LabelEditor editor = std::exchange(m_editor, {});
    const auto row = std::exchange(m_editedRow, std::nullopt);
    const auto typed = givenText || editor.confirmed() ? editor.text() : std::nullopt;
    const auto taken = row && typed ? rename(*row, *typed) : std::nullopt;

    // If the lines have moved, the new name arrives with the store's notification.
    if (taken && m_rows.objectOfLine(line) == row->objectId)
        m_list.setLabel(line, narrow(*taken));
}

void LineActions::OnViewClosing()
{
    const LabelEditor editor = std::exchange(m_editor, {});
    const auto row = std::exchange(m_editedRow, std::nullopt);
    if (!row || !editor || editor.cancelled())
        return;
    if (const auto typed = editor.text())
        rename(*row, *typed);
}

std::optional<std::wstring> LineActions::rename(const OvkAttributeRow& row, const std::wstring& typed) const
{
    // After the shutdown the provider reaches the explorer no more, so the name is not taken.
    if (!m_owner.hostServices())
        return std::nullopt;
    const CvlComPtr<IovItemUI> item(GetRowExtensionItem(m_owner, row));
    if (!item || typed == editableNameOf(*item))
        return std::nullopt;

    CvlBStr taken;
    if (item->SetName(CvlBStr(typed).get()) != S_OK || FAILED(item->GetName(taken.put())) || !taken)
        return std::nullopt;
    return taken.str();
}

CvlComPtr<IUnknown> LineActions::extensionOfLine(int line) const
{
    const auto row = m_rows.FindRowOfLine(line);
    return row ? GetRowExtensionItem(m_owner, *row) : nullptr;
}

void LineActions::showMenu(IUnknown* item, POINT onScreen) const
{
    if (const auto services = m_owner.hostServices(); services && item)
        services->ShowPopupMenu(QueryInterfaceOrThrow<IovPopupMenu>(item).get(), onScreen.x, onScreen.y);
}

void LineActions::deleteSelection() const
{
    std::vector<VLIM> monikers;
    for (const int line : m_list.selectedLines()) {
        if (const auto row = m_rows.FindRowOfLine(line))
            monikers.push_back(monikerOfRow(*row));
    }
    if (const auto services = m_owner.hostServices(); services && !monikers.empty())
        services->DeleteItems(enumerateMonikers(std::move(monikers)).get());
}
