#pragma once

#include "framework/item/ItemUI.h"
#include "framework/remote/BaseRemoteItem.h"

/// A ZELQ chassis that is itself a real-time target, and so stands among the remote systems.
class CvlRTZELQChassisItem : public CovItemUI, public CovBaseRemoteItem {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovItemUI, CVLComChain<CovItemUI>, CVLComChain<CovBaseRemoteItem>>();
    }

    CvlRTZELQChassisItem() noexcept { CovBaseRemoteItem::SetItem(this); }

    HRESULT Bind(const GUID& id, IovsObject* object, IovsStorage* storage, CovProvider* provider) override;

    STDMETHODIMP GetRemoteFlags(DWORD* flags) noexcept override;
    STDMETHODIMP GetRemoteKind(DWORD* kind) noexcept override;
};
