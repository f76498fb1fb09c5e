#pragma once

#include "sdk/explorer/Item.h"
#include "support/com/ComObject.h"

/// The data object of a drag out of a view. It offers exactly what the item offers when it is dragged in the tree.
class CovuDragData : public CVLComObjectRoot, public IDataObject {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IDataObject>(); }

    /// Throws when `item` is null or no tree item.
    void SetItem(IUnknown* item);

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) noexcept override;
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) noexcept override { return E_NOTIMPL; }

private:
    CvlComPtr<IovItemUI3> m_item;
};
