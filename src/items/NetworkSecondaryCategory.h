#pragma once

#include "framework/item/ItemUI.h"

/// Our part of the explorer's folder of network devices: the command that searches for them.
class CNetworkSecondaryCategory : public CovCommandMap<CNetworkSecondaryCategory, CovItemUI> {
public:
    static void RegisterCommands(CommandTables& commands);

    /// Changes only kItemShown in the flags that it is handed.
    STDMETHODIMP GetFlags(DWORD* flags) noexcept override;

protected:
    void OnBind() override;
    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override;

private:
    bool hasDriver() const noexcept;
    bool offersDiscovery() const noexcept;
    void OnFindNetworkDevices();

    CvlComPtr<IUnknown> m_systemItem; ///< the device folder of the same system; null when the explorer gave none
};
