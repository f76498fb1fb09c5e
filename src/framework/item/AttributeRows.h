#pragma once

// How an item describes what its attribute view shows.

#include "support/com/BStr.h"

#include <vector>

// What the cells of a row show.
inline constexpr DWORD kShowTitle = 0x2;
inline constexpr DWORD kShowValue = 0x4;
inline constexpr DWORD kShowRowText = 0x80;
inline constexpr DWORD kShowObjectName = 0x100;

struct OvkAttributeRow {
    GUID customDisplayId{}; ///< when set, the item's GetAttributeDisplayString gives the text of every cell
    GUID objectId{};
    std::vector<DWORD> attributeIds{}; ///< the first is shown and all are watched; none means one value, not stored
    int iconId = 0;                    ///< 0 and -1 mean none
    int titleId = 0;                   ///< for kShowTitle
    DWORD displayFlags = 0;
    CvlBStr text{};         ///< for kShowRowText
    long elementIndex = -1; ///< set by the view: the element of an array that a cell shows
    ULONG column = 0;       ///< hidden columns count; the row of column 0 owns the lines
    CvlBStr machine{};      ///< null or a local name for this machine
};

/// One kind of line: its row of column 0 decides how many lines there are, and the others fill further columns.
using OvkAttributeRowGroup = std::vector<OvkAttributeRow>;

struct OvkAttributeColumn {
    int width = 0; ///< in pixels
    int titleId = 0;
    bool shown = true;
};
