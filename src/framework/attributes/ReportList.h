#pragma once

#include "sdk/Platform.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

inline constexpr int kNoLine = -1;
inline constexpr int kNoImage = -1;

/// The edit control in which the user edits a label. It does not own the window. The list may let go of the control
/// before it reports the end of the editing, but the control lives, with all its text, until that report returns.
class LabelEditor {
public:
    LabelEditor() noexcept = default;
    explicit LabelEditor(HWND window) noexcept : m_window(window) {}

    explicit operator bool() const noexcept { return m_window != nullptr; }

    /// Offers the whole text for editing, however long.
    void offer(const std::wstring& text) const noexcept;
    /// The whole text as it stands; none once the control is gone.
    std::optional<std::wstring> text() const;
    /// Whether the user has confirmed the text: with Enter, or by moving the focus away. Escape confirms nothing.
    bool confirmed() const noexcept;
    /// Whether the user has pressed Escape, which nothing after it confirms.
    bool cancelled() const noexcept;

private:
    HWND m_window = nullptr;
};

/// The operations of a list control in report view. It does not own the window.
class ReportList {
public:
    /// Keeps the list from painting after each change, until the scope ends. Scopes must not nest.
    class [[nodiscard]] RedrawPause {
    public:
        explicit RedrawPause(ReportList list) noexcept;
        RedrawPause(const RedrawPause&) = delete;
        RedrawPause& operator=(const RedrawPause&) = delete;
        ~RedrawPause();

    private:
        const HWND m_window;
    };

    ReportList() noexcept = default;
    explicit ReportList(HWND window) noexcept : m_window(window) {}

    HWND window() const noexcept { return m_window; }

    void insertColumn(int index, const std::string& title, int width) const noexcept;
    void setImages(HIMAGELIST images) const noexcept;

    int lineCount() const noexcept;
    void reserveLines(int count) const noexcept;
    /// Adds an empty line. Throws when the list refuses it.
    void insertLine(int line, LPARAM key) const;
    void deleteLine(int line) const noexcept;
    void deleteAllLines() const noexcept;
    void setCell(int line, int column, const std::string& text, int image) const noexcept;
    void setLabel(int line, const std::string& text) const noexcept;
    void SetLineKey(int line, LPARAM key) const noexcept;
    std::optional<LPARAM> keyOf(int line) const noexcept;

    int selectedCount() const noexcept;
    /// The first line behind `after` that has all the LVNI_ `states`, or kNoLine.
    int nextLine(UINT states, int after = kNoLine) const noexcept;
    std::vector<int> selectedLines() const;
    void selectAndFocus(int line) const noexcept;
    void deselect(int line) const noexcept;

    /// The line whose icon or label lies at a point of the screen, or kNoLine.
    int lineAt(POINT onScreen) const noexcept;
    /// The point of the screen at which the line's label ends.
    POINT endOfLabel(int line) const noexcept;

    /// Says whether the editing has begun. The edit control is Unicode, so that it holds any text.
    bool editLabel(int line) const noexcept;
    /// The control of the label that is being edited; an empty one when none is. From now on the control notes
    /// whether the user confirms the text.
    LabelEditor labelEditor() const noexcept;

private:
    void setStates(int line, UINT mask, UINT states) const noexcept;
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept;
    LRESULT sendPointer(UINT message, WPARAM wParam, const void* data) const noexcept;

    HWND m_window = nullptr;
};
