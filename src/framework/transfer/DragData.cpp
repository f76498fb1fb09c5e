/*
 * Answers a drag's data requests by handing them to the tree item stored by SetItem, and fails
 * with E_FAIL until there is one.
 */
#include "framework/transfer/DragData.h"

void CovuDragData::SetItem(IUnknown* item)
{
    m_item = QueryInterfaceOrThrow<IovItemUI3>(item);
}

STDMETHODIMP CovuDragData::GetData(FORMATETC* format, STGMEDIUM* medium) noexcept
{
    return m_item ? m_item->GetData(format, medium) : E_FAIL;
}

STDMETHODIMP CovuDragData::QueryGetData(FORMATETC* format) noexcept
{
    return m_item ? m_item->QueryGetData(format) : E_FAIL;
}

STDMETHODIMP CovuDragData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) noexcept
{
    if (!formats)
        return E_POINTER;
    *formats = nullptr;
    if (!m_item)
        return E_FAIL;

    return guarded(E_FAIL, [&] {
        CvlComPtr<IEnumFORMATETC> offered;
        // The item's own success code goes back to the caller. The output is written only after
        // the query succeeds, so a failure leaves it null.
        const HRESULT result = throwIfFailed(m_item->EnumFormatEtc(direction, offered.put()));
        *formats = QueryInterfaceOrThrow<IEnumFORMATETC>(offered.get()).detach();
        return result;
    });
}
