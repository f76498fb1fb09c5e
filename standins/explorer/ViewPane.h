#pragma once

#include "standins/explorer/Controls.h"

namespace explorer {

/// The views of one item, each under a tab. A view gets its window when its tab is first chosen.
class ViewPane {
public:
    ViewPane(HWND parent, const Outline& outline);
    ViewPane(const ViewPane&) = delete;
    ViewPane& operator=(const ViewPane&) = delete;
    ~ViewPane();

    HWND tabs() const { return m_tabs; }
    /// The parent of the views' windows.
    HWND frame() const { return m_frame; }

    /// Asks for the item's views afresh. A tab with the title of the one that was open stays open.
    void show(const Place& place);
    void showChosenTab();
    void focusView() const;
    void moveTo(const RECT& rect);

private:
    struct Tab {
        CvlComPtr<IovItemView3> view;
        HWND window = nullptr;
    };

    void deactivate();
    void closeViews();
    void layOut();

    const Outline& m_outline;
    const Images m_images;
    const HWND m_frame;
    const HWND m_tabs;
    const HWND m_note; ///< stands in for the views of an item that has none
    RECT m_rect{};
    CvlComPtr<IovItemUI5> m_item; ///< a view does not keep its item alive
    std::vector<Tab> m_views;
    Tab* m_active = nullptr;
};

} // namespace explorer
