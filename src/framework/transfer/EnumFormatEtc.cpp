/*
 * Collects distinct formats in a fixed table and hands out copies from a cursor that never passes
 * the number listed.
 */
#include "framework/transfer/EnumFormatEtc.h"

#include <algorithm>

HRESULT CovIEnumFORMATETC::Add(const FORMATETC* format) noexcept
{
    if (!format)
        return E_POINTER;
    const auto isTheSame = [format](const CvlFORMATETC& listed) { return listed == *format; };
    // Comes before the capacity check, so a duplicate gets S_FALSE even from a full table.
    if (std::any_of(m_formats.begin(), m_formats.begin() + m_count, isTheSame))
        return S_FALSE;
    if (m_count == kCapacity)
        return E_OUTOFMEMORY;
    m_formats[m_count++] = *format;
    return S_OK;
}

STDMETHODIMP CovIEnumFORMATETC::Next(ULONG count, FORMATETC* formats, ULONG* fetched) noexcept
{
    if (!formats && count > 0)
        return E_POINTER;
    // With 5 formats listed and the cursor at 3, a request for 4 copies 2, moves the cursor to 5
    // and returns S_FALSE.
    const ULONG copied = std::min(count, m_count - m_cursor);
    std::copy_n(m_formats.begin() + m_cursor, copied, formats);
    m_cursor += copied;
    if (fetched)
        *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

STDMETHODIMP CovIEnumFORMATETC::Skip(ULONG count) noexcept
{
    if (count >= m_count - m_cursor)
        return S_FALSE;
    m_cursor += count;
    return S_OK;
}

STDMETHODIMP CovIEnumFORMATETC::Reset() noexcept
{
    m_cursor = 0;
    return S_OK;
}
