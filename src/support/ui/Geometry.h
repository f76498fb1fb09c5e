#pragma once

// A window that does not exist has an empty rectangle.

#include "sdk/Platform.h"

inline SIZE sizeOf(const RECT& rect) noexcept
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline RECT screenRectOf(HWND window) noexcept
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

/// A child window's rectangle in the client coordinates of its parent.
inline RECT placeOf(HWND child) noexcept
{
    RECT rect = screenRectOf(child);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline SIZE clientSizeOf(HWND window) noexcept
{
    RECT rect{};
    GetClientRect(window, &rect);
    return sizeOf(rect);
}
