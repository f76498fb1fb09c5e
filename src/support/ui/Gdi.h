/*
 * Wraps GDI objects and device contexts so that they are given back in the order GDI demands. A
 * context records what each Select replaced and puts it back before the context is deleted,
 * released or ended, because a selected object cannot be deleted properly. Objects selected must
 * therefore outlive the selection.
 */
#pragma once

#include "support/Holders.h"

#include <vector>

/// A GDI object, which the holder deletes when it owns it.
class CvlGDIObj {
public:
    // With `owns` false the handle can be used in the same way, but m_owned stays empty and
    // nothing is deleted.
    explicit CvlGDIObj(HGDIOBJ object = nullptr, bool owns = true) noexcept
        : m_object(object), m_owned(owns ? object : nullptr)
    {}

    CvlGDIObj(CvlGDIObj&& other) noexcept { *this = std::move(other); }

    CvlGDIObj& operator=(CvlGDIObj&& other) noexcept
    {
        m_object = std::exchange(other.m_object, nullptr);
        m_owned = std::move(other.m_owned);
        return *this;
    }

    HGDIOBJ get() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    HGDIOBJ m_object = nullptr;
    Unique<HGDIOBJ, DeleteObject> m_owned;
};

template <class Handle>
class CvlGDIObjOf : public CvlGDIObj {
public:
    explicit CvlGDIObjOf(Handle object = nullptr, bool owns = true) noexcept : CvlGDIObj(object, owns) {}

    Handle get() const noexcept { return static_cast<Handle>(CvlGDIObj::get()); }
};

using CvlBrush = CvlGDIObjOf<HBRUSH>;
using CvlBitmap = CvlGDIObjOf<HBITMAP>;
using CvlRgn = CvlGDIObjOf<HRGN>;

/// A device context that gets its former objects back before it is given up.
class CvlDC {
public:
    CvlDC(HDC dc, bool owns) noexcept : m_dc(dc), m_owned(owns ? dc : nullptr) {}
    CvlDC(const CvlDC&) = delete;
    CvlDC& operator=(const CvlDC&) = delete;
    virtual ~CvlDC() { RestoreSelections(); }

    HDC get() const noexcept { return m_dc; }

    /// Selects a brush, pen, font or bitmap until RestoreSelections, and says whether that worked.
    bool Select(const CvlGDIObj& object)
    {
        // The slot is made first, so that running out of memory throws before the selection has
        // changed. A failed selection leaves a null in it, which RestoreSelections skips.
        HGDIOBJ& replaced = m_replaced.emplace_back();
        replaced = SelectObject(m_dc, object.get());
        return replaced != nullptr;
    }

    void RestoreSelections() noexcept
    {
        // Going backwards matters when two objects of one kind were selected: the last one put
        // back is the one the context started with.
        for (; !m_replaced.empty(); m_replaced.pop_back()) {
            if (m_replaced.back())
                SelectObject(m_dc, m_replaced.back());
        }
    }

protected:
    CvlDC() noexcept = default;

    HDC m_dc = nullptr;

private:
    Unique<HDC, DeleteDC> m_owned;
    std::vector<HGDIOBJ> m_replaced;
};

class CvlPaintDC : public CvlDC {
public:
    // BeginPaint has to wait for the constructor's body, because m_paint is initialised only after
    // the base class.
    explicit CvlPaintDC(HWND window) noexcept : m_window(window) { m_dc = BeginPaint(window, &m_paint); }

    ~CvlPaintDC() override
    {
        // The base destructor runs after EndPaint, which is too late to restore. It then finds the
        // list empty.
        RestoreSelections();
        EndPaint(m_window, &m_paint);
    }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
};

class CvlWindowDC : public CvlDC {
public:
    explicit CvlWindowDC(HWND window) noexcept : CvlDC(GetWindowDC(window), false), m_window(window) {}

    ~CvlWindowDC() override
    {
        // The selections must go back while the context is still held, hence before ReleaseDC.
        RestoreSelections();
        ReleaseDC(m_window, m_dc);
    }

private:
    HWND m_window;
};

class CvlScreenDC : public CvlWindowDC {
public:
    CvlScreenDC() noexcept : CvlWindowDC(GetDesktopWindow()) {}
};

class CvlMemoryDC : public CvlDC {
public:
    explicit CvlMemoryDC(HDC compatibleWith) noexcept : CvlDC(CreateCompatibleDC(compatibleWith), true) {}
};
