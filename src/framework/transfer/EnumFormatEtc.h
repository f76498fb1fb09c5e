#pragma once

#include "support/com/ComObject.h"
#include "support/com/FormatEtc.h"

#include <array>

/// Enumerates the formats that an item offers. Their target devices are passed on as pointers, not copied.
class CovIEnumFORMATETC : public CVLComObjectRoot, public IEnumFORMATETC {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IEnumFORMATETC>(); }

    /// S_FALSE for a format that is already there, E_OUTOFMEMORY when the table is full.
    HRESULT Add(const FORMATETC* format) noexcept;

    STDMETHODIMP Next(ULONG count, FORMATETC* formats, ULONG* fetched) noexcept override;
    /// Refuses to go to the end, or beyond it.
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    STDMETHODIMP Clone(IEnumFORMATETC**) noexcept override { return E_NOTIMPL; }

private:
    static constexpr ULONG kCapacity = 20;

    std::array<CvlFORMATETC, kCapacity> m_formats;
    ULONG m_count = 0;
    ULONG m_cursor = 0;
};
