#pragma once

#include "framework/attributes/LineActions.h"
#include "framework/attributes/NotifyHandler.h"
#include "framework/view/Display.h"
#include "support/com/Unknown.h"
#include "support/ui/FlickerFreeWnd.h"

#include <deque>

/// The display that lists stored attributes as its item describes them, and keeps them up to date.
/// It needs no lock: other threads only ever meet its notify handler.
class CovAttributeView final : public CWnd, public CovDisplay, public CvlIUnknown, public IDropSource {
public:
    explicit CovAttributeView(CovItemUI* item);
    /// Pumps messages until the explorer has let go of the notify handler.
    ~CovAttributeView() override;

    HRESULT OvkCreateWindow(HWND parent, HWND* window) override;

    /// Asks the item for its rows again, after the changes that are waiting.
    void Refresh() noexcept;

    // For the notify handler's dispatches.
    void OnItemAttributeChange(const GUID& object, std::span<const DWORD> attributes) noexcept;
    void OnRemoveItem(const GUID& object) noexcept;

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override;
    STDMETHODIMP_(ULONG) AddRef() noexcept override { return InternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return InternalRelease(); }

    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keys) noexcept override;
    STDMETHODIMP GiveFeedback(DWORD) noexcept override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    /// Takes the view's keys away from the list control.
    class ListKeys final : public CWnd {
    public:
        explicit ListKeys(const LineActions& actions) noexcept : m_actions(actions) {}

    private:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

        const LineActions& m_actions;
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() noexcept override { delete this; }

    void OnCreate();
    void createList();
    void OnDestroy() noexcept;
    void OnSetFocus() const noexcept;
    std::optional<LRESULT> OnListNotify(NMHDR& header);

    void Subscribe();
    void unsubscribe() noexcept;
    void OnDispatchNotification(LPARAM posted);
    void ProcessPendingNotifications() noexcept;

    ReportList m_list;
    RowModel m_rows;
    LineActions m_actions;
    ListKeys m_listKeys;
    CvlFlickerFreeWnd m_headerPainter;
    CvlFlickerFreeWnd m_listPainter;

    UniqueHandle m_handlerEnded;
    CvlComPtr<CVLComObject<CovAttributeViewNotifyHandler>> m_handler;
    CvlComPtr<IovHost> m_subscribedHost; ///< kept, since the item's provider may go before the window does
    std::deque<CovAttributeViewNotifyHandler::Dispatch> m_queue;
    bool m_processing = false;
    bool m_refreshPending = false;
};
