#pragma once

#include "standins/explorer/Controls.h"

namespace explorer {

/// The outline in a tree control.
class TreePane {
public:
    TreePane(HWND parent, const Outline& outline);

    HWND window() const { return m_window; }

    /// Brings the lines up to date. What stays keeps its selection, and stays open or closed.
    void update();

    Place selection() const;
    /// Does nothing for a place that is not shown.
    void select(const Place& place);
    /// Finds an object on whichever machine it is.
    std::optional<Place> find(const GUID& id, const std::wstring& machine) const;
    Place placeOf(HTREEITEM line) const;
    void expand(const Place& place);

    /// Selects the line that a context menu is asked for, and gives the screen point for that menu. The keyboard asks
    /// with (-1, -1).
    std::optional<POINT> selectForMenu(POINT point);
    void editSelection();
    /// Follows the control's label edit, from its begin notification to its end one.
    void noteEdit(HTREEITEM line) { m_edited = line; }

private:
    struct Line {
        Place place;
        std::wstring name;
        int image = I_IMAGENONE;
    };

    void updateChildren(HTREEITEM parent, const std::vector<Place>& places);
    void updateLook(HTREEITEM line);
    void remove(HTREEITEM line);
    HTREEITEM next(UINT relation, HTREEITEM line = nullptr) const;
    HTREEITEM lineOf(const Place& place) const;

    const Outline& m_outline;
    const Images m_images;
    const HWND m_window;
    std::map<HTREEITEM, Line> m_lines;
    HTREEITEM m_edited = nullptr; ///< the line whose label is being edited
};

} // namespace explorer
