#pragma once

#include "framework/commands/CommandMap.h"
#include "framework/view/Display.h"
#include "sdk/explorer/View.h"
#include "support/com/BStr.h"

/// The view word of every view of the module.
inline constexpr DWORD kStandardViewWord = 2;

/// What a view tells the explorer about itself.
struct CovpViewEntry {
    CvlBStr caption;
    OvkViewInfo info;
    DWORD viewWord = 0;
    HICON icon = nullptr; ///< shared
    GUID secondId{};
    DWORD orderWord = 0;
};

/// One of an item's views in the explorer's right-hand pane. It makes a display when it is asked for its window, and
/// passes state changes, commands and menu requests on to it.
class CovpItemView : public CovCommandMap<CovpItemView, CovItemUISimple>, public IovItemView3 {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovItemView, IovItemView2, IovItemView3, CVLComChain<CovItemUISimple>>();
    }

    static void RegisterCommands(CommandTables& commands) { commands.addTearoff(&CovpItemView::m_display); }

    /// The view keeps `item` alive, since the explorer may drop the two in either order. So no item may keep its views.
    void Init(CovItemUI* item, const GUID& viewId, CvlBStr caption, DWORD viewWord, HICON icon,
              const GUID& secondId = {}) noexcept;
    /// Where the view stands among the item's views. Call it after Init.
    void SetOrderWord(DWORD orderWord) noexcept { m_entry.orderWord = orderWord; }

    // Declared again so that a pointer to a view has one of each.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override = 0;
    STDMETHODIMP_(ULONG) AddRef() noexcept override = 0;
    STDMETHODIMP_(ULONG) Release() noexcept override = 0;

    STDMETHODIMP Method3(OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP GetInfo(OvkViewInfo* info) noexcept override;
    STDMETHODIMP GetName(BSTR* name) noexcept override;
    STDMETHODIMP Method6(DWORD* viewWord) noexcept override;
    STDMETHODIMP GetIcon(HICON* icon) noexcept override;
    /// Moves the window to `parent` when there already is one.
    STDMETHODIMP OvkCreateWindow(HWND parent, HWND* window) noexcept override;
    STDMETHODIMP DestroyWindow() noexcept override;
    STDMETHODIMP Method10(OvkWord, OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Deactivating() noexcept override;
    STDMETHODIMP Activate() noexcept override;
    STDMETHODIMP Deactivate() noexcept override;
    STDMETHODIMP ViewDocked() noexcept override;
    STDMETHODIMP ViewUndocked() noexcept override;
    STDMETHODIMP NotifyClose() noexcept override;
    STDMETHODIMP Method17(DWORD* orderWord) noexcept override;

    // The explorer may ask for these before it asks for the window, so each makes sure of the window first.
    STDMETHODIMP BuildMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildStatusbar(DWORD flags, IUnknown* statusbar) noexcept override;

protected:
    /// A new display without a window, or null.
    virtual std::unique_ptr<CovDisplay> CreateDisplay() = 0;

    CvlComPtr<IovHostServices> commandStateHost() const noexcept override;
    HRESULT OnMethod7(long argument) override;
    HRESULT OnMethod8(long argument) override;
    HRESULT OnMenu(DWORD flags, IUnknown* builder, long* position) override;
    HRESULT OnPopupMenu(DWORD flags, IUnknown* builder, long* position) override;
    HRESULT OnToolbar(DWORD flags, IUnknown* builder, long* position) override;

    CovItemUI* owningItem() const noexcept { return m_item.get(); }

private:
    HRESULT createWindow(HWND parent);
    void ensureWindow() noexcept;
    HRESULT tellDisplay(const char* name, HRESULT (CovDisplay::*operation)(), HRESULT withoutDisplay = S_OK) noexcept;

    CovpViewEntry m_entry;
    CvlComPtr<CovItemUI> m_item;
    CovDisplay::Link m_display;
    HWND m_window = nullptr; ///< null while the display makes its window; means nothing once the display is gone
    unsigned m_closings = 0; ///< calls of DestroyWindow, which may come while a display is being made
};

/// A view whose display is a `Display`, made from the owning item.
template <class Display>
class CovpItemViewT : public CovpItemView {
protected:
    std::unique_ptr<CovDisplay> CreateDisplay() override { return std::make_unique<Display>(owningItem()); }
};
