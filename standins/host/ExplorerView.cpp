/*
 * Supplies a simple item view whose window is a static control with the caption as its text. The
 * getters return what createExplorerView() was given. OvkCreateWindow() makes the window and
 * DestroyWindow() gives it up, while the notifications in between just answer S_OK.
 */
#include "standins/host/ExplorerView.h"

#include "standins/model/Ledger.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

class ExplorerView : public CVLComObjectRoot, public IovItemView3 {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovItemView, IovItemView2, IovItemView3>(); }

    ExplorerView(const GUID& viewId, std::wstring_view caption, HICON icon, DWORD orderWord)
        : m_viewId(viewId), m_caption(caption), m_icon(icon), m_orderWord(orderWord)
    {}

    STDMETHODIMP GetInfo(OvkViewInfo* info) noexcept override { return handOutValue({.viewId = m_viewId}, info); }
    STDMETHODIMP GetName(BSTR* name) noexcept override { return handOut(m_caption, name); }
    STDMETHODIMP GetIcon(HICON* icon) noexcept override { return handOutValue(m_icon, icon); }
    STDMETHODIMP Method6(DWORD* viewWord) noexcept override { return handOutValue(0, viewWord); }
    STDMETHODIMP Method17(DWORD* orderWord) noexcept override { return handOutValue(m_orderWord, orderWord); }

    STDMETHODIMP OvkCreateWindow(HWND parent, HWND* window) noexcept override
    {
        // The window starts hidden and without a size, so the caller has to place and show it.
        // WS_CHILD needs a parent: with a null one creation fails, m_window is left empty and the
        // caller gets E_FAIL.
        m_window.reset(CreateWindowExW(0, L"STATIC", m_caption.c_str(), WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0,
                                       0, parent, nullptr, nullptr, nullptr));
        // The stock font belongs to the system and needs no deletion. No redraw is asked for, as
        // the window is not visible yet.
        SendMessageW(m_window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // The caller only borrows the handle; m_window keeps the window.
        return m_window ? handOutValue(m_window.get(), window) : E_FAIL;
    }

    STDMETHODIMP DestroyWindow() noexcept override
    {
        // Win32 lets only the thread that created a window destroy it, so this call belongs on the
        // thread that called OvkCreateWindow().
        m_window.reset();
        return S_OK;
    }

    STDMETHODIMP Method3(OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Method10(OvkWord, OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Deactivating() noexcept override { return S_OK; }
    STDMETHODIMP Activate() noexcept override { return S_OK; }
    STDMETHODIMP Deactivate() noexcept override { return S_OK; }
    STDMETHODIMP ViewDocked() noexcept override { return S_OK; }
    STDMETHODIMP ViewUndocked() noexcept override { return S_OK; }
    STDMETHODIMP NotifyClose() noexcept override { return S_OK; }

private:
    const GUID m_viewId;
    const std::wstring m_caption;
    const HICON m_icon;
    const DWORD m_orderWord;
    UniqueWindow m_window;
    const Open m_open{"explorer view"};
};

} // namespace

CvlComPtr<IovItemView3> createExplorerView(const GUID& viewId, std::wstring_view caption, HICON icon, DWORD orderWord)
{
    return CVLComObject<ExplorerView>::CreateAddRefed(viewId, caption, icon, orderWord);
}

} // namespace standin
