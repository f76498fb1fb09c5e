#pragma once

#include "support/Holders.h"
#include "support/Text.h"
#include "support/vl/tolk/String.h"
#include "support/vl/tolk/osdep/BSTR.h"

#include <new>

/// Owns one BSTR. Null and the empty text are different values. A copy that cannot be made throws std::bad_alloc,
/// so that a text never turns into null unnoticed.
class CvlBStr {
public:
    CvlBStr() noexcept = default;
    /// With `attach` the holder takes `text`, which must be a BSTR, over; otherwise it copies it. Null stays null.
    explicit CvlBStr(const wchar_t* text, bool attach = false) : m_text(attach ? const_cast<BSTR>(text) : copy(text)) {}
    explicit CvlBStr(const std::wstring& text) : CvlBStr(text.c_str()) {}
    explicit CvlBStr(const vl::tolk::WString& text) : CvlBStr(text.CStr()) {}
    CvlBStr(const CvlBStr& other) : CvlBStr(other.get()) {}
    CvlBStr(CvlBStr&&) noexcept = default;

    CvlBStr& operator=(CvlBStr other) noexcept
    {
        m_text = std::move(other.m_text);
        return *this;
    }

    bool operator==(const CvlBStr& other) const noexcept { return !m_text == !other.m_text && view() == other.view(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_text); }

    BSTR get() const noexcept { return m_text.get(); }
    /// Empties the holder, so that it can serve as an out-parameter.
    BSTR* put() noexcept { return m_text.put(); }
    /// The text up to its first terminator; empty for null.
    std::wstring_view view() const noexcept { return orEmpty(get()); }
    std::wstring str() const { return std::wstring(view()); }

    vl::tolk::WString ToWString() const { return vl::tolk::WString(view()); }
    operator vl::tolk::WString() const { return ToWString(); }
    /// The text in the process's ANSI code page.
    vl::tolk::String ToString() const { return vl::tolk::String(get()); }

    void Empty() noexcept { m_text.reset(); }
    [[nodiscard]] BSTR Detach() noexcept { return m_text.release(); }
    UINT Length() const noexcept { return StringLength(get()); }

    /// A copy of the whole of a BSTR, by its length, with any NULs in it. Null stays null.
    static CvlBStr CopyOf(BSTR text) { return CvlBStr(check(text, CopyString(text)), true); }

    static BSTR AllocString(const wchar_t* text) noexcept { return vl::tolk::osdep::AllocBSTR(text); }
    /// The same as CopyOf(); null when memory is short.
    static BSTR CopyString(BSTR text) noexcept
    {
        return text ? vl::tolk::osdep::AllocBSTR(text, StringLength(text)) : nullptr;
    }
    /// Frees the text at `place` and leaves the place as it is.
    static void FreeString(const BSTR* place) noexcept { vl::tolk::osdep::FreeBSTR(*place); }
    static UINT StringLength(BSTR text) noexcept { return vl::tolk::osdep::BSTRLength(text); }

private:
    static BSTR copy(const wchar_t* text) { return check(text, AllocString(text)); }

    static BSTR check(const wchar_t* original, BSTR copied)
    {
        if (original && !copied)
            throw std::bad_alloc();
        return copied;
    }

    Unique<BSTR, vl::tolk::osdep::FreeBSTR> m_text;
};
