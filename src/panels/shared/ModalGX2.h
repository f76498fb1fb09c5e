#pragma once

//     tStatus2 status;
//     const auto host = hostServices();
//     CModalGX2 modal("CopyGlobalChannel.gxt", nullptr, configHandle, 0, hostLink(), getMainWindow(host), status);
//     if (status.isError())
//         return showErrorBox(host, ...);
//     modal.controls().write(control::kChannelName, name);
//     if (modal.RunModal() == IDOK) ...

#include "panels/GXWnd.h"
#include "panels/shared/PanelDispatcher.h"
#include "panels/shared/PanelSetup.h"

class CModalGX2;

class tModalGX2ObserverDispatcher final : public PanelDispatcher {
public:
    explicit tModalGX2ObserverDispatcher(CModalGX2& window) noexcept;

    void Notify(std::int32_t event, std::int32_t value) noexcept override;

private:
    CModalGX2& m_window;
};

/// A panel program as a modal dialog. Its controls can be written before it runs, and read until the object goes.
class CModalGX2 final : public CovGXWnd {
public:
    /// Opens the panel; the status says when that fails. `host` leads to the host services of the explorer window that
    /// the panel serves, which shows its boxes and owns its progress dialog. `object` and `parent` may be null, and
    /// `host` empty.
    CModalGX2(std::string spec, IovsObject* object, std::uint32_t configHandle, std::uint32_t tarvenHandle,
              HostServicesLink host, HWND parent, tStatus2& status);
    ~CModalGX2() override;

    /// The window of the device-discovery panel, which takes both handles.
    static CModalGX2 CModalGX2Discovery(std::uint32_t configHandle, std::uint32_t tarvenHandle, HostServicesLink host,
                                        HWND parent, tStatus2& status);

    /// In place of the panel's title from the title ini.
    void SetTitle(std::string title) noexcept { m_title = std::move(title); }

    /// Runs the panel until it stops. Gives IDOK or IDCANCEL when the panel ended the dialog, 0 when it just stopped,
    /// and a failing HRESULT when it could not be started or shown, which the user has then been told.
    int RunModal();

    /// For a message box: the window of the panel that asked, which is told the answer. A panel may close with its
    /// window, so once that has gone the box tells nobody.
    void SetCaller(const CWnd& caller) noexcept { m_caller = &caller; }

    void EndDialog(bool ok) noexcept;

    HRESULT SetControls() override;

private:
    CModalGX2(std::string spec, IovsObject* object, const PanelHandles& handles, bool discovery, HostServicesLink host,
              HWND parent, tStatus2& status);

    void Load(tStatus2& status);
    HRESULT Start(const std::string& title);
    void WaitWithProgress();
    HRESULT ShowFrame(const std::string& title);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLaunch(const LaunchRequest& request);

    const std::string m_spec;
    const tOvsObjectRef m_object;
    const PanelHandles m_handles;
    const bool m_discovery;
    const HWND m_parent;
    std::string m_title;
    std::optional<std::string> m_dispatchData; ///< that of the panel's last request for a sheet
    int m_result = 0;
    const CWnd* m_caller = nullptr; ///< lives as long as this, since the box runs inside one of its messages
    tModalGX2ObserverDispatcher m_dispatcher{*this};
};
