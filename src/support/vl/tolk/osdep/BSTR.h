#pragma once

#include "sdk/Platform.h"

namespace vl::tolk::osdep {

inline BSTR AllocBSTR(const wchar_t* text) noexcept
{
    return SysAllocString(text);
}

inline BSTR AllocBSTR(const wchar_t* text, UINT length) noexcept
{
    return SysAllocStringLen(text, length);
}

inline void FreeBSTR(BSTR text) noexcept
{
    SysFreeString(text);
}

inline UINT BSTRLength(BSTR text) noexcept
{
    return SysStringLen(text);
}

} // namespace vl::tolk::osdep
