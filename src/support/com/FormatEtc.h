#pragma once

#include "sdk/Platform.h"

/// A FORMATETC that starts out as text in global memory. It does not own its target device.
class CvlFORMATETC : public FORMATETC {
public:
    CvlFORMATETC() noexcept : FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL} {}
    CvlFORMATETC(const CvlFORMATETC&) noexcept = default;
    CvlFORMATETC& operator=(const CvlFORMATETC&) noexcept = default;
    virtual ~CvlFORMATETC() = default;

    CvlFORMATETC& operator=(const FORMATETC& other) noexcept
    {
        FORMATETC::operator=(other);
        return *this;
    }

    friend bool operator==(const FORMATETC& a, const FORMATETC& b) noexcept
    {
        return a.cfFormat == b.cfFormat && a.ptd == b.ptd && a.dwAspect == b.dwAspect && a.lindex == b.lindex &&
               a.tymed == b.tymed;
    }
};
