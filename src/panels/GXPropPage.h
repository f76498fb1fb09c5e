#pragma once

#include "framework/provider/HostServicesLink.h"
#include "panels/shared/PanelDispatcher.h"
#include "panels/shared/PanelSetup.h"
#include "sdk/explorer/Host.h"
#include "support/com/ComPtr.h"
#include "support/ui/PropertySheet.h"
#include "surroundings/BrokerAccess.h"

class CGXPropPage;

class tGXPropPageObserverDispatcher final : public PanelDispatcher {
public:
    explicit tGXPropPageObserverDispatcher(CGXPropPage& page) noexcept;

    void Notify(std::int32_t event, std::int32_t value) noexcept override;

private:
    CGXPropPage& m_page;
};

/// A property page that hosts one panel program. The panel is opened with the object, and runs while the page has a
/// window. Without a broker the page stays empty.
class CGXPropPage final : public CPropertyPage {
public:
    /// `object` and `dispatchData` may be null.
    /// `host` leads to the host services of the explorer window that the sheet serves, and may be empty.
    CGXPropPage(const std::string& spec, IovsObject* object, const PanelHandles& handles, const char* dispatchData,
                HostServicesLink host);

    Panel controls() const noexcept { return m_panel.panel(); }

    /// Starts the panel of a page that the sheet control has just made, once the control has returned: a call of the
    /// panel may pump a message in which the explorer destroys the sheet's owner, and with it the sheet, which the
    /// control must not see inside its own calls. Does nothing for a page that has gone or has started already.
    void StartPanel() noexcept;
    /// In the same way, activates the panel of a page as often as the control has made the page active since.
    void ActivatePanel() noexcept;

    /// 0 for a page without help.
    std::uint32_t GetHelpContext() const noexcept { return m_helpContext; }
    const std::string& GetHelpFile() const noexcept { return m_helpFile; }

private:
    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetControls(const char* dispatchData);
    std::wstring FindCaption(const std::string& spec) const;
    void StopPanel() noexcept;
    void FitFrontPanel() const noexcept;
    void OnPaint() const noexcept;

    const tOvsObjectRef m_object;
    const PanelHandles m_handles;
    const HostServicesLink m_host;
    std::uint32_t m_helpContext = 0;
    std::string m_helpFile;
    HWND m_frontPanel = nullptr;
    bool m_startDue = false;  ///< the page has its window, and its panel has not been started
    int m_activationsDue = 0; ///< the activations that the sheet control asked for and the page has not yet done
    tGXPropPageObserverDispatcher m_dispatcher{*this};
    OpenPanel m_panel; ///< last, so that it is closed before what it may call back goes
};
