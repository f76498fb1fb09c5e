#pragma once

#include "panels/GX.h"
#include "panels/Pretranslator.h"
#include "support/ui/Wnd.h"

#include <functional>
#include <initializer_list>

/// The window that hosts a panel's front panel, as a popup frame or as a child window.
class CovGXWnd : public CWnd, public CovGX {
public:
    enum class Mode {
        Modal, ///< a popup whose owner is disabled while it exists
        OwnedPopup,
        Popup,
        Child,
    };

    enum Flags : std::uint32_t {
        kCentreOnScreen = 0x01, ///< and not on the reference window
        kKeepPosition = 0x02,
        kKeepCloseBox = 0x04,
        kDeleteWithWindow = 0x08,
        kCloseWithWindow = 0x10, ///< the panel is stopped and closed when the window is destroyed
    };

    /// `host` leads to the host services of the explorer window that the panel serves, and may be empty.
    explicit CovGXWnd(HostServicesLink host) noexcept : m_host(std::move(host)) {}
    ~CovGXWnd() override;

    /// The way to those of the explorer window that the panel serves.
    const HostServicesLink& hostLink() const noexcept { return m_host; }
    /// Those services, with their reference; null when there are none, as after the provider's shutdown.
    CvlComPtr<IovHostServices> hostServices() const noexcept { return m_host.get(); }

    HRESULT Init(const CovGXDescriptor& descriptor, Mode mode, std::uint32_t flags,
                 const std::wstring& defaultDirectory);

    /// The front panel shows this cursor until the window is next shown.
    virtual HRESULT SetPanelCursor(HCURSOR cursor) noexcept;
    virtual HRESULT EmbedFrontPanel() noexcept;
    virtual HRESULT AttachFrontPanel();
    virtual HRESULT DetachFrontPanel() noexcept;
    virtual HRESULT ReleaseFrontPanel() noexcept;

    HRESULT SetControls() override;
    HRESULT ReadMinSize() noexcept override;
    bool DestroyWindow() noexcept override;

    /// With a width or a height above 0 the window can be sized down to that client size; otherwise its size is fixed.
    void SetMinimumSize(int width, int height) noexcept;

    /// Where on the screen a window of these styles goes to have the front panel as its client area.
    HRESULT GetFrameRect(RECT* rect, HWND reference, DWORD style, DWORD exStyle) const noexcept;

    /// Creates the frame around the front panel, and waits until that is ready. An empty rectangle asks for the
    /// front panel's own size.
    HRESULT CreateFrame(RECT rect, HWND owner, const char* title);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() noexcept override;

    static constexpr DWORD kFrameExStyle = WS_EX_DLGMODALFRAME;
    DWORD GetFrameStyle() const noexcept;

    /// Null when there is none.
    HWND GetFrontPanel() const noexcept;

    void WaitUntilReadyToShow();

    /// Waits, without a time limit, until the panel says that it is ready or cannot be asked. `panel` is asked for
    /// the panel before each call, since a message pumped meanwhile may have closed it.
    static void PollReadyToShow(const std::function<Panel()>& panel, const std::function<void()>& afterEachPoll = {});

    static void ResizeFrontPanel(const Panel& panel, HWND frontPanel, SIZE size) noexcept;

    /// For a destructor whose object the panel may still call back: takes the window and the panel down now.
    void ShutDown() noexcept;

    /// Runs the steps in order while the window lasts, since each may pump a message in which the explorer destroys
    /// the window's parent or owner. Gives whether the window is still there.
    bool RunWhileWindowLasts(std::initializer_list<std::function<void()>> steps) const;

    /// While it lives, the end of the window neither stops and closes the panel nor deletes the object, which steps
    /// that may see the window go still use. An object whose window went meanwhile is then its maker's to delete.
    class [[nodiscard]] KeptPastWindow {
    public:
        explicit KeptPastWindow(CovGXWnd& window) noexcept;
        ~KeptPastWindow();
        KeptPastWindow(const KeptPastWindow&) = delete;
        KeptPastWindow& operator=(const KeptPastWindow&) = delete;

    private:
        CovGXWnd& m_window;
        const std::uint32_t m_flags;
    };

private:
    void OnShowWindow(bool shown) noexcept;
    void OnDestroy() noexcept;
    void OnMouseActivate() noexcept;
    void OnGetMinMaxInfo(MINMAXINFO& limits) const noexcept;
    void ForwardSystemKey(UINT message, WPARAM wParam, LPARAM lParam) const noexcept;
    void RestoreOwner() noexcept;

    const HostServicesLink m_host;
    SIZE m_minimumSize{1, 1};
    SIZE m_frameExtra{}; ///< what the frame adds to the client area
    bool m_resizable = false;
    HCURSOR m_panelCursor = nullptr;
    Mode m_mode = Mode::Child;
    std::uint32_t m_flags = 0;
    HWND m_savedForeground = nullptr;
    HWND m_savedFocus = nullptr;
    HWND m_disabledOwner = nullptr; ///< of a modal frame
    bool m_ownerWasEnabled = false;
    bool m_detached = false;
    EmbeddedFrontPanel m_embedded;
};
