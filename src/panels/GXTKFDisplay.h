#pragma once

#include "panels/GXDisplay.h"
#include "panels/shared/PanelDispatcher.h"
#include "panels/shared/PanelSetup.h"

/// A panel in a view may ask for help and for a message box, but not for a nested panel.
class tGXTKFDisplayObserverDispatcher final : public PanelDispatcher {
public:
    explicit tGXTKFDisplayObserverDispatcher(const CWnd& display) noexcept;

    void Notify(std::int32_t event, std::int32_t value) noexcept override;
};

/// The display of a panel that shows one of the module's items.
class CovGXTKFDisplay final : public CovGXDisplay {
public:
    CovGXTKFDisplay(CovItemUI* item, const PanelHandles& handles, std::wstring errorText,
                    const CovGXDescriptor& descriptor);
    ~CovGXTKFDisplay() override;

    /// Without a broker the status gets kStatusMissingObject.
    void SizeToPanel(tStatus2& status) noexcept;

    HRESULT SetControls() override;
    void WriteDeviceIdentifier(tStatus2& status) const;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLaunchModalMessageBox(const LaunchRequest& request);
    tOvsObjectRef GetStorageObject() const noexcept;

    const PanelHandles m_handles;
    const std::wstring m_errorText;
    tGXTKFDisplayObserverDispatcher m_dispatcher{*this};
};
