#pragma once

#include "items/configuration/APIObj.h"

/// The stored electronic data sheet (IEEE 1451.4) of one sensor. It can be viewed and deleted, but not renamed.
class CTEDSSensorInfo : public CovCommandMap<CTEDSSensorInfo, CTelvoAPIObj> {
public:
    static void RegisterCommands(CommandTables& commands);

    STDMETHODIMP GetName(BSTR* name) noexcept override;
    STDMETHODIMP SetName(BSTR) noexcept override { return S_OK; }
    STDMETHODIMP GetIcon(long state, HICON* icon) noexcept override;

protected:
    ~CTEDSSensorInfo() = default;

    void OpenSessions(tStatus2& status) override;
    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override;
    HRESULT OnGetViews(DWORD flags, ItemViews& views) override;
    HRESULT OnDelete(bool noConfirm) override;

private:
    bool parentHasTEDSFlag() const noexcept;
};
