/*
 * Paints a window in one go: the background and the window's own drawing go to an off-screen
 * canvas, which is then copied to the screen. The thread's shared paint buffer supplies the
 * canvas, and the window's entry there is given up on WM_DESTROY or with this object.
 */
#include "support/ui/FlickerFreeWnd.h"

#include "support/ui/PaintBuffer.h"

CvlFlickerFreeWnd::~CvlFlickerFreeWnd()
{
    // The window lives on, so its WM_DESTROY will not come here.
    if (HWND window = GetSafeHwnd())
        CvlPaintBufferCache::ReleaseWindow(window);
}

void CvlFlickerFreeWnd::SetBackgroundColor(COLORREF colour) noexcept
{
    m_background = colour;
    m_backgroundIndex.reset();
}

LRESULT CvlFlickerFreeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ProcessWindowMessage(message) ? 0 : CWnd::WindowProc(message, wParam, lParam);
}

bool CvlFlickerFreeWnd::ProcessWindowMessage(UINT message)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return true;
    // Erasing on screen would flicker, and OnPaint fills the background anyway.
    case WM_ERASEBKGND:
        return true;
    case WM_DESTROY:
        CvlPaintBufferCache::ReleaseWindow(GetSafeHwnd());
        return false;
    default:
        return false;
    }
}

void CvlFlickerFreeWnd::OnPaint()
{
    HWND window = GetSafeHwnd();
    // This reference keeps the buffer alive until Flush, even if WM_PRINTCLIENT leads to the
    // window's destruction and the cache drops its own.
    const auto buffer = CvlPaintBufferCache::Instance();
    const CvlPaintDC target(window);
    RECT client{};
    GetClientRect(window, &client);

    HDC canvas = buffer->Prepare(window, target.get());
    if (m_backgroundIndex)
        m_background = GetSysColor(*m_backgroundIndex);
    FillRect(canvas, &client, CvlBrush(CreateSolidBrush(m_background)).get());
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT);
    buffer->Flush();
}
