#include "framework/attributes/ReportList.h"

#include <array>

namespace {

/// As much of a label as the control ever draws.
constexpr int kLongestLabel = 260;

const wchar_t* const kNextEditProcedure = L"vltkfuiu:NextEditProcedure";
const wchar_t* const kEditEnding = L"vltkfuiu:EditEnding";

/// How the user has ended an edit so far, kept in a window property of the edit control.
enum class EditEnding : UINT_PTR {
    None,
    Confirmed,
    Cancelled
};

EditEnding endingOf(HWND edit) noexcept
{
    return static_cast<EditEnding>(reinterpret_cast<UINT_PTR>(GetPropW(edit, kEditEnding)));
}

void noteEnding(HWND edit, EditEnding ending) noexcept
{
    SetPropW(edit, kEditEnding, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(ending)));
}

/// Sits in front of the list's own handling of the edit control, and notes how the user ends the edit. It keeps nothing
/// but two window properties. It lets go as the control is destroyed, since the list may then put the control's own
/// procedure back. It is a Unicode procedure: an ANSI one would narrow what the user types.
LRESULT CALLBACK watchForEnding(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const auto next = reinterpret_cast<WNDPROC>(GetPropW(edit, kNextEditProcedure));
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        noteEnding(edit, wParam == VK_RETURN ? EditEnding::Confirmed : EditEnding::Cancelled);
    // The focus leaving the edit, to a click elsewhere or to another program, confirms it as Enter does. The edit that
    // Escape closes may lose the focus as it goes, which cancels nothing that was confirmed.
    if (message == WM_KILLFOCUS && endingOf(edit) != EditEnding::Cancelled)
        noteEnding(edit, EditEnding::Confirmed);
    if (message == WM_DESTROY && GetWindowLongPtrW(edit, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(watchForEnding)) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
        RemovePropW(edit, kNextEditProcedure);
        RemovePropW(edit, kEditEnding);
    }
    return CallWindowProcW(next, edit, message, wParam, lParam);
}

void watchForEndingOf(HWND edit) noexcept
{
    if (!edit || GetPropW(edit, kNextEditProcedure))
        return;
    const LONG_PTR next = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    if (SetPropW(edit, kNextEditProcedure, reinterpret_cast<HANDLE>(next)))
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watchForEnding));
}

LVITEMA itemAt(int line, UINT mask) noexcept
{
    LVITEMA item{};
    item.mask = mask;
    item.iItem = line;
    return item;
}

LVITEMA cellAt(int line, int column, const char* text, int image) noexcept
{
    LVITEMA item = itemAt(line, LVIF_TEXT | LVIF_IMAGE);
    item.iSubItem = column;
    item.pszText = const_cast<char*>(text);
    item.iImage = image;
    return item;
}

} // namespace

ReportList::RedrawPause::RedrawPause(ReportList list) noexcept : m_window(list.window())
{
    SendMessageA(m_window, WM_SETREDRAW, FALSE, 0);
}

ReportList::RedrawPause::~RedrawPause()
{
    SendMessageA(m_window, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ReportList::insertColumn(int index, const std::string& title, int width) const noexcept
{
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(title.c_str());
    column.iSubItem = index;
    sendPointer(LVM_INSERTCOLUMNA, index, &column);
}

void ReportList::setImages(HIMAGELIST images) const noexcept
{
    // The control gives an image list its own background colour, and this one is shared.
    const COLORREF background = images ? ImageList_GetBkColor(images) : CLR_NONE;
    sendPointer(LVM_SETIMAGELIST, LVSIL_SMALL, images);
    if (images)
        ImageList_SetBkColor(images, background);
}

int ReportList::lineCount() const noexcept
{
    return send(LVM_GETITEMCOUNT);
}

void ReportList::reserveLines(int count) const noexcept
{
    send(LVM_SETITEMCOUNT, count);
}

void ReportList::insertLine(int line, LPARAM key) const
{
    LVITEMA item = cellAt(line, 0, "", kNoImage);
    item.mask |= LVIF_PARAM;
    item.lParam = key;
    if (sendPointer(LVM_INSERTITEMA, 0, &item) != line)
        throw E_OUTOFMEMORY;
}

void ReportList::deleteLine(int line) const noexcept
{
    send(LVM_DELETEITEM, line);
}

void ReportList::deleteAllLines() const noexcept
{
    send(LVM_DELETEALLITEMS);
}

void ReportList::setCell(int line, int column, const std::string& text, int image) const noexcept
{
    const LVITEMA item = cellAt(line, column, text.c_str(), image);
    sendPointer(LVM_SETITEMA, 0, &item);
}

void ReportList::setLabel(int line, const std::string& text) const noexcept
{
    const LVITEMA item = cellAt(line, 0, text.c_str(), kNoImage);
    sendPointer(LVM_SETITEMTEXTA, line, &item);
}

void ReportList::SetLineKey(int line, LPARAM key) const noexcept
{
    LVITEMA item = itemAt(line, LVIF_PARAM);
    item.lParam = key;
    sendPointer(LVM_SETITEMA, 0, &item);
}

std::optional<LPARAM> ReportList::keyOf(int line) const noexcept
{
    LVITEMA item = itemAt(line, LVIF_PARAM);
    return sendPointer(LVM_GETITEMA, 0, &item) ? std::optional(item.lParam) : std::nullopt;
}

int ReportList::selectedCount() const noexcept
{
    return send(LVM_GETSELECTEDCOUNT);
}

int ReportList::nextLine(UINT states, int after) const noexcept
{
    return IsWindow(m_window) ? send(LVM_GETNEXTITEM, after, static_cast<LPARAM>(states)) : kNoLine;
}

std::vector<int> ReportList::selectedLines() const
{
    std::vector<int> lines;
    for (int line = nextLine(LVNI_SELECTED); line != kNoLine; line = nextLine(LVNI_SELECTED, line))
        lines.push_back(line);
    return lines;
}

void ReportList::selectAndFocus(int line) const noexcept
{
    setStates(line, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ReportList::deselect(int line) const noexcept
{
    setStates(line, LVIS_SELECTED, 0);
}

int ReportList::lineAt(POINT onScreen) const noexcept
{
    LVHITTESTINFO hit{};
    hit.pt = onScreen;
    ScreenToClient(m_window, &hit.pt);
    const int line = sendPointer(LVM_HITTEST, 0, &hit);
    return (hit.flags & LVHT_ONITEM) ? line : kNoLine;
}

POINT ReportList::endOfLabel(int line) const noexcept
{
    RECT label{};
    label.left = LVIR_LABEL;
    sendPointer(LVM_GETITEMRECT, line, &label);

    std::array<char, kLongestLabel> text{};
    LVITEMA item = cellAt(line, 0, text.data(), kNoImage);
    item.cchTextMax = kLongestLabel - 1;
    sendPointer(LVM_GETITEMTEXTA, line, &item);

    POINT end{label.left + sendPointer(LVM_GETSTRINGWIDTHA, 0, text.data()), (label.top + label.bottom) / 2};
    ClientToScreen(m_window, &end);
    return end;
}

bool ReportList::editLabel(int line) const noexcept
{
    // To the control, kNoLine would mean "cancel".
    return line != kNoLine && send(LVM_EDITLABELW, line) != 0;
}

LabelEditor ReportList::labelEditor() const noexcept
{
    const auto edit = reinterpret_cast<HWND>(send(LVM_GETEDITCONTROL));
    watchForEndingOf(edit);
    return LabelEditor(edit);
}

void LabelEditor::offer(const std::wstring& text) const noexcept
{
    // The list would stop the typing at the length of a label that it draws.
    SendMessageW(m_window, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(m_window, text.c_str());
}

std::optional<std::wstring> LabelEditor::text() const
{
    if (!IsWindow(m_window))
        return std::nullopt;
    std::wstring text(GetWindowTextLengthW(m_window), L'\0');
    text.resize(GetWindowTextW(m_window, text.data(), static_cast<int>(text.size() + 1)));
    return text;
}

bool LabelEditor::confirmed() const noexcept
{
    return m_window && endingOf(m_window) == EditEnding::Confirmed;
}

bool LabelEditor::cancelled() const noexcept
{
    return m_window && endingOf(m_window) == EditEnding::Cancelled;
}

void ReportList::setStates(int line, UINT mask, UINT states) const noexcept
{
    LVITEMA item = itemAt(line, LVIF_STATE);
    item.stateMask = mask;
    item.state = states;
    sendPointer(LVM_SETITEMSTATE, line, &item);
}

LRESULT ReportList::send(UINT message, WPARAM wParam, LPARAM lParam) const noexcept
{
    return SendMessageA(m_window, message, wParam, lParam);
}

LRESULT ReportList::sendPointer(UINT message, WPARAM wParam, const void* data) const noexcept
{
    return send(message, wParam, reinterpret_cast<LPARAM>(data));
}
