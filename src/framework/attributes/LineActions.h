#pragma once

#include "framework/attributes/RowModel.h"

/// What the user can do with the objects that an attribute view's lines show. Nearly all of it goes to the explorer,
/// which may pump messages meanwhile. An action that finds no line, row or item does nothing; failures are thrown.
class LineActions {
public:
    LineActions(CovItemUI& owner, const ReportList& list, const RowModel& rows) noexcept
        : m_owner(owner), m_list(list), m_rows(rows)
    {}

    /// A point outside the client area of `view` means that the menu was asked for by key.
    void OnContextMenu(HWND view, POINT onScreen) const;
    void OnDoubleClick(int line) const;
    /// Says whether the key is one of the view's.
    bool OnKeyDown(WPARAM key) const;
    void OnBeginDrag(int line, IDropSource& source) const;

    /// The explorer's Rename command, if it means the focused line. Says whether the editing has begun.
    bool OnRenameItem(const VLIM* moniker) const;
    /// Says whether the line may be edited. The editing starts from the item's whole name.
    bool OnBeginLabelEdit(int line);
    /// Renames the item whose label was opened to the text in the edit control, unless that is its name already, and
    /// shows the name that it took, which need not be the one typed. Without `givenText` the list means that the
    /// editing was cancelled, or that the text equals the label.
    void OnEndLabelEdit(int line, bool givenText);
    /// Ends an edit that is still open as the view closes, as the focus leaving it would: the list reports nothing of
    /// an edit that goes with its window. Call it while the edit control is still there.
    void OnViewClosing();

private:
    CvlComPtr<IUnknown> extensionOfLine(int line) const;
    void showMenu(IUnknown* item, POINT onScreen) const;
    void deleteSelection() const;
    /// Gives the row's item the typed name, unless that is its name already. The name that it took, or none.
    std::optional<std::wstring> rename(const OvkAttributeRow& row, const std::wstring& typed) const;

    CovItemUI& m_owner;
    const ReportList& m_list;
    const RowModel& m_rows;
    /// The line under the edit box may come to show another object while the user types.
    std::optional<OvkAttributeRow> m_editedRow;
    LabelEditor m_editor;
};
