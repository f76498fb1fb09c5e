#pragma once

#include "sdk/explorer/Host.h"
#include "support/Lock.h"
#include "support/ModuleUse.h"
#include "support/com/ComObject.h"

#include <map>
#include <memory>
#include <vector>

class CovAttributeView;

/// Carries the explorer's change notifications from any thread to the thread of an attribute view.
class CovAttributeViewNotifyHandler : public CVLComObjectRoot, public IovChangeNotify {
public:
    /// Posted to the view's window. Its lParam is for claim().
    static constexpr UINT kDispatchMessage = WM_USER + 1;

    /// A change that the view has yet to follow.
    class BaseDispatch {
    public:
        virtual ~BaseDispatch() = default;
        virtual void Execute(CovAttributeView& view) const noexcept = 0;
    };
    using Dispatch = std::unique_ptr<BaseDispatch>;

    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovChangeNotify>(); }

    /// `endEvent` stays the view's, and is set when the handler's last reference has gone.
    CovAttributeViewNotifyHandler(HWND window, HANDLE endEvent) noexcept : m_window(window), m_endEvent(endEvent) {}
    ~CovAttributeViewNotifyHandler();

    /// The dispatch that a message announces; null for a message that is not the handler's.
    Dispatch claim(LPARAM posted) noexcept;
    /// Frees the dispatches that are on their way, and posts no more.
    void disconnect() noexcept;

    STDMETHODIMP BeginAggregate(OvkWord) noexcept override;
    STDMETHODIMP EndAggregate(OvkWord) noexcept override;
    STDMETHODIMP Method5(OvkWord, GUID) noexcept override { return S_OK; }
    STDMETHODIMP NotifyRemoveItem(OvkWord, GUID object, OvkWord) noexcept override;
    STDMETHODIMP NotifyItemAttributeChange(OvkWord, GUID object, ULONG count,
                                           const DWORD* attributes) noexcept override;
    STDMETHODIMP Method8(OvkWord, GUID) noexcept override { return S_OK; }
    STDMETHODIMP Method9(OvkWord, GUID, OvkWord, OvkWord) noexcept override { return S_OK; }

private:
    class NotifyAggregateDispatch;
    class NotifyRemoveItemDispatch;
    class NotifyItemAttributeChangeDispatch;

    struct OpenBatch {
        std::vector<Dispatch> parts;
        ULONG depth = 0;
    };

    void Deliver(Dispatch dispatch);

    const ModuleUse m_use; ///< the host may call the handler, and release it, on any thread
    Brindle::CvlCS m_lock;
    HWND m_window GUARDED_BY(m_lock);
    const HANDLE m_endEvent;
    std::map<DWORD, OpenBatch> m_openBatches GUARDED_BY(m_lock); ///< by thread
    /// A message cannot own anything, since it is dropped when its window goes.
    std::map<LPARAM, Dispatch> m_posted GUARDED_BY(m_lock);
};
