#include "framework/attributes/AttributeView.h"

#include "framework/attributes/RowItems.h"
#include "support/ui/MessagePump.h"
#include "support/ui/WinApp.h"

namespace {

const UINT kRenameMessage = RegisterWindowMessageA("VLOvkRenameVLIMMsg");
const UINT kRefreshMessage = RegisterWindowMessageA("AttributeView Refresh Msg");
const UINT kRefreshViewsMessage = RegisterWindowMessageA("VL:OVK:RefreshViewWindows");

constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS;

POINT pointIn(LPARAM lParam) noexcept
{
    return {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

} // namespace

CovAttributeView::CovAttributeView(CovItemUI* item)
    : CovDisplay(item), m_rows(*item, m_list), m_actions(*item, m_list, m_rows), m_listKeys(m_actions)
{}

CovAttributeView::~CovAttributeView()
{
    leaveView();
    unsubscribe();
}

HRESULT CovAttributeView::OvkCreateWindow(HWND parent, HWND* window)
{
    if (!window)
        return E_POINTER;
    const bool created = Create(nullptr, WS_CHILD | WS_CLIPCHILDREN, {}, parent, 0);
    *window = GetSafeHwnd();
    return created ? S_OK : E_FAIL;
}

void CovAttributeView::Refresh() noexcept
{
    m_refreshPending = true;
    ProcessPendingNotifications();
}

void CovAttributeView::OnItemAttributeChange(const GUID& object, std::span<const DWORD> attributes) noexcept
{
    guarded([&] { m_rows.OnItemAttributeChange(object, attributes); });
}

void CovAttributeView::OnRemoveItem(const GUID& object) noexcept
{
    if (m_rows.OnRemoveItem(object))
        Refresh();
}

STDMETHODIMP CovAttributeView::QueryInterface(REFIID iid, void** result) noexcept
{
    if (!result || iid != iidOf<IDropSource>)
        return InternalQueryInterface(iid, result);
    *result = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP CovAttributeView::QueryContinueDrag(BOOL escapePressed, DWORD keys) noexcept
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    return (keys & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
}

LRESULT CovAttributeView::ListKeys::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This is not one of the view's own messages, so the view may be gone when a key's action returns.
    return message == WM_KEYDOWN && m_actions.OnKeyDown(wParam) ? 0 : CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CovAttributeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NULL: // also the number of a message that could not be registered
        break;
    case CovAttributeViewNotifyHandler::kDispatchMessage:
        OnDispatchNotification(lParam);
        return 0;
    case WM_CONTEXTMENU:
        guarded([&] { m_actions.OnContextMenu(GetSafeHwnd(), pointIn(lParam)); });
        break;
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        MoveWindow(m_list.window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_NOTIFY:
        if (const auto answer = OnListNotify(*reinterpret_cast<NMHDR*>(lParam)))
            return *answer;
        break;
    default:
        if (message == kRenameMessage)
            return m_actions.OnRenameItem(reinterpret_cast<const VLIM*>(lParam));
        if (message == kRefreshMessage || message == kRefreshViewsMessage) {
            Refresh();
            return 0;
        }
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CovAttributeView::OnCreate()
{
    createList();

    // The list is of use even when one of these fails.
    guarded([&] {
        HIMAGELIST images = nullptr;
        throwIfFailed(iconCacheOf(*owningItem())->GetImageList(&images));
        m_list.setImages(images);
    });
    guarded([&] { Subscribe(); });
    guarded([&] { m_rows.InsertColumns(); });
    Refresh();
}

void CovAttributeView::createList()
{
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, nullptr, kListStyle, 0, 0, 0, 0, GetSafeHwnd(), nullptr,
                                CWinApp::GetInstanceHandle(), nullptr);
    if (!m_listKeys.SubclassWindow(list))
        throw E_FAIL;
    m_list = ReportList(list);
    ListView_SetExtendedListViewStyle(list, LVS_EX_LABELTIP);

    m_headerPainter.SetBackgroundSysColor(COLOR_BTNFACE);
    m_headerPainter.SubclassWindow(ListView_GetHeader(list));
    m_listPainter.SetBackgroundSysColor(COLOR_WINDOW);
    m_listPainter.SubclassWindow(list);
}

void CovAttributeView::OnDestroy() noexcept
{
    // The list and its edit control go after the view, while the item and the host are still there.
    guarded([&] { m_actions.OnViewClosing(); });

    // The control would destroy the explorer's image list with itself.
    m_list.setImages(nullptr);

    if (m_handler)
        m_handler->disconnect();
    m_queue.clear();
    m_refreshPending = false;
}

void CovAttributeView::OnSetFocus() const noexcept
{
    SetFocus(m_list.window());
    if (m_list.lineCount() > 0 && m_list.selectedCount() == 0)
        m_list.selectAndFocus(0);
}

std::optional<LRESULT> CovAttributeView::OnListNotify(NMHDR& header)
{
    const auto mayEdit = [&](int line) { return guarded(false, [&] { return m_actions.OnBeginLabelEdit(line); }); };

    switch (header.code) {
    case LVN_BEGINLABELEDITA:
        return !mayEdit(reinterpret_cast<NMLVDISPINFOA&>(header).item.iItem);
    case LVN_BEGINLABELEDITW:
        return !mayEdit(reinterpret_cast<NMLVDISPINFOW&>(header).item.iItem);
    // The label is to be the name that the item took. Not every version of the control accepts another text than the
    // typed one, so the action writes the label itself and the control is told to leave it alone. The text itself
    // comes from the edit control; here only whether there is one counts.
    case LVN_ENDLABELEDITA:
    case LVN_ENDLABELEDITW: {
        const LVITEMW& label = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        m_actions.OnEndLabelEdit(label.iItem, label.pszText != nullptr);
        return FALSE;
    }
    case NM_DBLCLK:
        m_actions.OnDoubleClick(reinterpret_cast<NMITEMACTIVATE&>(header).iItem);
        return 0;
    case LVN_BEGINDRAG:
        m_actions.OnBeginDrag(reinterpret_cast<NMLISTVIEW&>(header).iItem, *this);
        return 0;
    default:
        return std::nullopt;
    }
}

void CovAttributeView::Subscribe()
{
    UniqueHandle ended(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    CvlComPtr<IovHost> host = owningItem()->host();
    if (!ended || !host)
        throw E_FAIL;
    m_handler = CVLComObject<CovAttributeViewNotifyHandler>::CreateAddRefed(GetSafeHwnd(), ended.get());
    m_handlerEnded = std::move(ended);
    m_subscribedHost = std::move(host);
    m_subscribedHost->AdviseChangeNotify(m_handler.get(), GUID{}, kChangeNotifyAll);
}

void CovAttributeView::unsubscribe() noexcept
{
    if (!m_handler)
        return;
    m_subscribedHost->UnadviseChangeNotify(m_handler.get());
    m_handler.reset();

    // The host may still be calling the handler on another thread; wait until it lets go.
    const HANDLE ended = m_handlerEnded.get();
    guarded([&] { WaitWithMessagePump(&ended, 1, INFINITE, false, FALSE); });
}

void CovAttributeView::OnDispatchNotification(LPARAM posted)
{
    if (auto dispatch = m_handler ? m_handler->claim(posted) : nullptr) {
        m_queue.push_back(std::move(dispatch));
        ProcessPendingNotifications();
    }
}

void CovAttributeView::ProcessPendingNotifications() noexcept
{
    // The store and the explorer may pump messages. What those bring is left to the loop that is already running.
    if (std::exchange(m_processing, true))
        return;

    while (!m_queue.empty() || m_refreshPending) {
        if (m_queue.empty()) {
            m_refreshPending = false;
            guarded([&] { m_rows.RebuildRows(); });
        } else {
            const auto dispatch = std::move(m_queue.front());
            m_queue.pop_front();
            dispatch->Execute(*this);
        }
    }
    m_processing = false;
}
