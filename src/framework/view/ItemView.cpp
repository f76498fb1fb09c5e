#include "framework/view/ItemView.h"

#include "framework/view/Timer.h"
#include "sdk/explorer/Host.h"
#include "support/com/TaskMemory.h"

namespace {

std::string GetItemComponentName(CovItemUI* item)
{
    const CvlComPtr<IovComponentInfo> components(item ? item->host() : nullptr);
    CvlBStr name;
    if (components)
        components->GetComponentName(item, name.put());
    return narrow(name.view());
}

/// Runs a call into a display, inside a timing record when timing is on.
template <class Call>
HRESULT timed(const char* name, CovItemUI* item, Call call)
{
    if (!IsTimingEnabled())
        return call();

    CovTimer timer({.function = name,
                    .component = GetItemComponentName(item),
                    .stopOnExit = true,
                    .xml = true,
                    .sharedMemory = true});
    timer.Start();
    return call();
}

/// Has the display, if there is one, add its entries under a neutral command target.
template <class Builder>
HRESULT addDisplayEntries(CovDisplay* display, HRESULT (CovPlainMenus::*build)(DWORD, IUnknown*), DWORD flags,
                          IUnknown* builder)
{
    if (!display)
        return S_OK;

    const CvlComPtr<Builder> targets(builder);
    OvkCommandID previous;
    const bool exchanged = targets && SUCCEEDED(targets->ExchangeCommandTarget({}, &previous));
    const ScopeExit restoreTarget([&] {
        if (OvkCommandID neutral; exchanged)
            targets->ExchangeCommandTarget(previous, &neutral);
    });
    (display->*build)(flags | kBuildDisplay, builder);
    return S_OK;
}

/// Ends a display that its view no longer wants. One that has made its window belongs to it, and goes with it.
void closeDisplay(const CovDisplay::Link& display, HWND window) noexcept
{
    if (!display.get())
        return;
    if (window)
        ::DestroyWindow(window);
    else
        const std::unique_ptr<CovDisplay> withoutWindow(display.get());
}

} // namespace

void CovpItemView::Init(CovItemUI* item, const GUID& viewId, CvlBStr caption, DWORD viewWord, HICON icon,
                        const GUID& secondId) noexcept
{
    m_item = CvlComPtr<CovItemUI>(item);
    m_entry = {.caption = std::move(caption),
               .info = {.viewId = viewId},
               .viewWord = viewWord,
               .icon = icon,
               .secondId = secondId};
}

STDMETHODIMP CovpItemView::GetInfo(OvkViewInfo* info) noexcept
{
    return handOutValue(m_entry.info, info);
}

STDMETHODIMP CovpItemView::GetName(BSTR* name) noexcept
{
    return handOut(m_entry.caption.get(), name);
}

STDMETHODIMP CovpItemView::Method6(DWORD* viewWord) noexcept
{
    return handOutValue(m_entry.viewWord, viewWord);
}

STDMETHODIMP CovpItemView::GetIcon(HICON* icon) noexcept
{
    return handOutValue(m_entry.icon, icon);
}

STDMETHODIMP CovpItemView::Method17(DWORD* orderWord) noexcept
{
    return handOutValue(m_entry.orderWord, orderWord);
}

STDMETHODIMP CovpItemView::OvkCreateWindow(HWND parent, HWND* window) noexcept
{
    if (!window)
        return E_POINTER;
    // The display may pump messages while it makes its window, and the explorer may let go of the view in one of them.
    const CvlComPtr<IovItemView3> keepAlive(this);

    HRESULT result = S_OK;
    if (m_display.get() && !m_window)
        result = E_FAIL; // asked again in a message that the display pumps, before its window is whole
    else if (m_display.get())
        SetParent(m_window, parent);
    else
        result = guarded([&] { return createWindow(parent); });
    *window = SUCCEEDED(result) ? m_window : nullptr;
    return result;
}

STDMETHODIMP CovpItemView::DestroyWindow() noexcept
{
    // Forgotten first, since the explorer may call again while the window is going. A display without a window is
    // still making it, and this call comes from a message that it pumps. Its window would take the display with it in
    // the middle of that work, so the creation destroys what was made once the display has returned.
    ++m_closings;
    HWND window = std::exchange(m_window, nullptr);
    if (std::exchange(m_display, {}).get() && window)
        ::DestroyWindow(window);
    return S_OK;
}

STDMETHODIMP CovpItemView::Deactivating() noexcept
{
    return tellDisplay("CovDisplay::Deactivating", &CovDisplay::Deactivating);
}

STDMETHODIMP CovpItemView::Activate() noexcept
{
    tellDisplay("CovDisplay::Activate", &CovDisplay::Activate);
    return S_OK;
}

STDMETHODIMP CovpItemView::Deactivate() noexcept
{
    tellDisplay("CovDisplay::Deactivate", &CovDisplay::Deactivate);
    return S_OK;
}

STDMETHODIMP CovpItemView::ViewDocked() noexcept
{
    return tellDisplay("CovDisplay::ViewDocked", &CovDisplay::ViewDocked);
}

STDMETHODIMP CovpItemView::ViewUndocked() noexcept
{
    return tellDisplay("CovDisplay::ViewUndocked", &CovDisplay::ViewUndocked);
}

STDMETHODIMP CovpItemView::NotifyClose() noexcept
{
    return tellDisplay("CovDisplay::NotifyClose", &CovDisplay::NotifyClose, E_NOTIMPL);
}

STDMETHODIMP CovpItemView::BuildMenu(DWORD flags, IUnknown* builder) noexcept
{
    const CvlComPtr<IovItemView3> keepAlive(this); // as for OvkCreateWindow
    ensureWindow();
    return CovItemUISimple::BuildMenu(flags, builder);
}

STDMETHODIMP CovpItemView::BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept
{
    const CvlComPtr<IovItemView3> keepAlive(this); // as for OvkCreateWindow
    ensureWindow();
    return CovItemUISimple::BuildPopupMenu(flags, builder);
}

STDMETHODIMP CovpItemView::BuildToolbar(DWORD flags, IUnknown* builder) noexcept
{
    const CvlComPtr<IovItemView3> keepAlive(this); // as for OvkCreateWindow
    ensureWindow();
    return CovItemUISimple::BuildToolbar(flags, builder);
}

STDMETHODIMP CovpItemView::BuildStatusbar(DWORD flags, IUnknown* statusbar) noexcept
{
    const CvlComPtr<IovItemView3> keepAlive(this); // as for OvkCreateWindow
    ensureWindow();
    return CovItemUISimple::BuildStatusbar(flags, statusbar);
}

CvlComPtr<IovHostServices> CovpItemView::commandStateHost() const noexcept
{
    return m_item ? m_item->hostServices() : CovCommand::commandStateHost();
}

HRESULT CovpItemView::OnMethod7(long argument)
{
    return m_display.get() && m_display.get()->Method7(argument) == S_OK ? S_OK : S_FALSE;
}

HRESULT CovpItemView::OnMethod8(long argument)
{
    return m_display.get() && m_display.get()->Method8(argument) == S_OK ? S_OK : S_FALSE;
}

HRESULT CovpItemView::OnMenu(DWORD flags, IUnknown* builder, long*)
{
    return addDisplayEntries<IovMenuBuilder>(m_display.get(), &CovDisplay::BuildMenu, flags, builder);
}

HRESULT CovpItemView::OnPopupMenu(DWORD flags, IUnknown* builder, long*)
{
    return addDisplayEntries<IovMenuBuilder>(m_display.get(), &CovDisplay::BuildPopupMenu, flags, builder);
}

HRESULT CovpItemView::OnToolbar(DWORD flags, IUnknown* builder, long*)
{
    return addDisplayEntries<IovToolbarBuilder>(m_display.get(), &CovDisplay::BuildToolbar, flags, builder);
}

HRESULT CovpItemView::createWindow(HWND parent)
{
    m_window = nullptr;
    // Making the display may pump messages too, and the view may be closed in one of them before it has a display.
    const unsigned closings = m_closings;
    // Nothing may own the display while it makes its window: a window that fails takes the display with it.
    CovDisplay* display = CreateDisplay().release();
    if (!display)
        return E_FAIL;
    const CovDisplay::Link opening(*display);
    if (m_closings != closings) {
        closeDisplay(opening, nullptr);
        return E_FAIL;
    }
    m_display = opening;

    // The window becomes the view's only once the display has made it whole.
    HWND window = nullptr;
    const HRESULT result = guarded([&] {
        return timed("CovDisplay::OvkCreateWindow", owningItem(),
                     [&] { return display->OvkCreateWindow(parent, &window); });
    });
    // The display may have pumped messages, and the explorer may have closed the view meanwhile.
    const bool kept = opening.get() && m_display.get() == opening.get();
    if (SUCCEEDED(result) && window && kept) {
        m_window = window;
        return result;
    }
    if (m_display.get() == opening.get())
        m_display = {};
    closeDisplay(opening, window);
    return FAILED(result) ? result : E_FAIL;
}

void CovpItemView::ensureWindow() noexcept
{
    if (m_display.get() || !m_item)
        return;

    HWND parent = nullptr;
    const auto services = m_item->hostServices();
    if (HWND window = nullptr; services && SUCCEEDED(services->GetViewParentWindow(&parent)))
        OvkCreateWindow(parent, &window);
}

HRESULT CovpItemView::tellDisplay(const char* name, HRESULT (CovDisplay::*operation)(), HRESULT withoutDisplay) noexcept
{
    CovDisplay* display = m_display.get();
    if (!display)
        return withoutDisplay;
    return guarded([&] { return timed(name, owningItem(), [&] { return (display->*operation)(); }); });
}
