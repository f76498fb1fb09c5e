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

    /// 0 for a page without help.
    std::uint32_t GetHelpContext() const noexcept { return m_helpContext; }
    const std::string& GetHelpFile() const noexcept { return m_helpFile; }

private:
    /// How far the panel has come since the sheet control made the page's window.
    enum class PanelStart {
        NotDue, ///< the page has no window yet
        Due,
        Running, ///< its calls are under way, and may pump
        Done,    ///< or given up
    };

    BOOL OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;
    void OnCatchUp() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLaunch(const LaunchRequest& request);

    void SetControls(const char* dispatchData);
    std::wstring FindCaption(const std::string& spec) const;
    void StartPanel() noexcept;
    void ActivatePanel() noexcept;
    void StopPanel() noexcept;
    void FitFrontPanel() const noexcept;
    void OnPaint() const noexcept;

    const tOvsObjectRef m_object;
    const PanelHandles m_handles;
    const HostServicesLink m_host;
    std::uint32_t m_helpContext = 0;
    std::string m_helpFile;
    HWND m_frontPanel = nullptr;
    PanelStart m_start = PanelStart::NotDue;
    bool m_activationDue = false; ///< the control has shown the page, and its panel is yet to be activated for that
    tGXPropPageObserverDispatcher m_dispatcher{*this};
    OpenPanel m_panel; ///< last, so that it is closed before what it may call back goes
};
