/*
 * Lends each painting window an off-screen bitmap and copies the result to the screen. Prepare and
 * Flush must come in pairs, the latest Prepare being flushed first, since nested paints use the
 * contexts as a stack. Bitmaps are kept between paints and replaced when the recorded window sizes
 * or the screen's format no longer match. The cache holds one buffer per thread under a lock; the
 * buffer itself has none, as only its own thread gets it.
 */
#include "support/ui/PaintBuffer.h"

#include "support/ui/Geometry.h"

#include <algorithm>

namespace {

bool fitsInto(SIZE inner, SIZE outer) noexcept
{
    return inner.cx <= outer.cx && inner.cy <= outer.cy;
}

RECT inDeviceUnits(HDC dc, const RECT& rect) noexcept
{
    POINT corners[] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    LPtoDP(dc, corners, std::size(corners));
    // If the mapping mode's y axis points up, the converted top may be 80 and the bottom 20.
    // IntersectRect needs them in order.
    const auto [left, right] = std::minmax(corners[0].x, corners[1].x);
    const auto [top, bottom] = std::minmax(corners[0].y, corners[1].y);
    return {left, top, right, bottom};
}

RECT areaToPaint(HDC dc, const RECT& client) noexcept
{
    RECT clipBox{};
    GetClipBox(dc, &clipBox);
    const RECT visible = inDeviceUnits(dc, clipBox);
    const RECT whole = inDeviceUnits(dc, client);
    RECT area{};
    // If nothing is visible the area becomes empty, and Flush copies nothing.
    IntersectRect(&area, &visible, &whole);
    return area;
}

/// Gives `memory` the coordinates of `target`, shifted so that `area` lands in the bitmap's top-left corner.
void mapOnto(HDC memory, HDC target, const RECT& area) noexcept
{
    SIZE extent{};
    POINT origin{};
    // This mode comes first because the fixed mapping modes ignore changes to the extents.
    SetMapMode(memory, MM_ANISOTROPIC);
    GetWindowExtEx(target, &extent);
    SetWindowExtEx(memory, extent.cx, extent.cy, nullptr);
    GetWindowOrgEx(target, &origin);
    SetWindowOrgEx(memory, origin.x, origin.y, nullptr);
    GetViewportExtEx(target, &extent);
    SetViewportExtEx(memory, extent.cx, extent.cy, nullptr);
    GetViewportOrgEx(target, &origin);
    // With the target's origin at 0 and an area that starts at (30, 40), the origin becomes (-30,
    // -40), so that device point (30, 40) lands on (0, 0).
    SetViewportOrgEx(memory, origin.x - area.left, origin.y - area.top, nullptr);

    // A clip region is in device units, so it takes the area's size unconverted. SelectClipRgn
    // copies the region, which may then be deleted.
    const CvlRgn clip(CreateRectRgn(0, 0, sizeOf(area).cx, sizeOf(area).cy));
    SelectClipRgn(memory, clip.get());
}

void useDeviceUnits(HDC dc) noexcept
{
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetMapMode(dc, MM_TEXT);
}

} // namespace

CvlPaintBuffer::PixelFormat CvlPaintBuffer::PixelFormat::of(const CvlDC& dc) noexcept
{
    return {GetDeviceCaps(dc.get(), BITSPIXEL), GetDeviceCaps(dc.get(), PLANES)};
}

HDC CvlPaintBuffer::Prepare(HWND window, HDC target)
{
    RECT client{};
    GetClientRect(window, &client);
    // The size is recorded before the bitmap is judged, since both suits and RecreateBitmaps work
    // from the largest recorded window.
    m_windowSizes[window] = sizeOf(client);

    // The contexts in use come first, so this is the first free one. A deque can grow without
    // moving its elements, and a CvlMemoryDC cannot be moved.
    Context& context = m_contextsInUse < m_contexts.size() ? m_contexts[m_contextsInUse] : m_contexts.emplace_back();
    context.area = areaToPaint(target, client);
    if (!suits(context))
        RecreateBitmaps(context);

    const bool isBuffered = context.memory.emplace(target).Select(context.bitmap);
    // An unbuffered paint is counted as well, so that its Flush takes off the right context. The
    // empty `memory` tells Flush that there is nothing to copy.
    ++m_contextsInUse;
    if (!isBuffered) {
        context.memory.reset();
        return target;
    }

    context.target = target;
    // Flush resets the target's coordinates for the copy, and this state brings them back.
    context.savedState = SaveDC(target);
    mapOnto(context.memory->get(), target, context.area);
    return context.memory->get();
}

void CvlPaintBuffer::Flush() noexcept
{
    Context& context = m_contexts[--m_contextsInUse];
    if (!context.memory)
        return;

    // The area is in device units, so both contexts must count in pixels or BitBlt would scale or
    // shift the copy.
    useDeviceUnits(context.target);
    useDeviceUnits(context.memory->get());
    const SIZE size = sizeOf(context.area);
    BitBlt(context.target, context.area.left, context.area.top, size.cx, size.cy, context.memory->get(), 0, 0, SRCCOPY);
    RestoreDC(context.target, context.savedState);
    // Destroying the memory context deselects the bitmap, which can be in only one context at a
    // time.
    context.memory.reset();
}

void CvlPaintBuffer::RemoveWindow(HWND window) noexcept
{
    m_windowSizes.erase(window);

    // A bitmap that is being drawn into has to wait for its next Prepare.
    for (std::size_t i = m_contextsInUse; HasWindows() && i < m_contexts.size(); ++i) {
        if (isOversized(m_contexts[i]))
            RecreateBitmaps(m_contexts[i]);
    }
}

SIZE CvlPaintBuffer::largestWindow() const noexcept
{
    SIZE largest{};
    // Width and height are taken separately: windows of 800 x 200 and 300 x 600 need a bitmap of
    // 800 x 600.
    for (const auto& [window, size] : m_windowSizes)
        largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
    return largest;
}

bool CvlPaintBuffer::isOversized(const Context& context) const noexcept
{
    return !fitsInto(context.bitmapSize, largestWindow());
}

bool CvlPaintBuffer::suits(const Context& context) const noexcept
{
    // A bitmap may be missing, too small, larger than any window now needs, or made for a colour
    // format that the screen no longer has.
    return context.bitmap && fitsInto(sizeOf(context.area), context.bitmapSize) && !isOversized(context) &&
           context.format == PixelFormat::of(CvlScreenDC());
}

void CvlPaintBuffer::RecreateBitmaps(Context& context) const noexcept
{
    const CvlScreenDC screen;
    context.bitmapSize = largestWindow();
    context.format = PixelFormat::of(screen);
    // The screen's context is used because a bitmap compatible with a new memory context would be
    // monochrome.
    context.bitmap = CvlBitmap(CreateCompatibleBitmap(screen.get(), context.bitmapSize.cx, context.bitmapSize.cy));
}

CvlPaintBufferCache CvlPaintBufferCache::s_cache;

std::shared_ptr<CvlPaintBuffer> CvlPaintBufferCache::Instance()
{
    return s_cache.ForCurrentThread();
}

// Only the calling thread's buffer is searched, so this has to run on the thread that painted the
// window. A window that never painted does no harm.
void CvlPaintBufferCache::ReleaseWindow(HWND window) noexcept
{
    const ScopedLock lock(s_cache.m_lock);
    const auto found = s_cache.m_buffers.find(GetCurrentThreadId());
    if (found == s_cache.m_buffers.end())
        return;
    found->second->RemoveWindow(window);
    // This drops only the cache's reference. A paint in progress holds its own and can still
    // flush.
    if (!found->second->HasWindows())
        s_cache.DropCurrentThread();
}

std::shared_ptr<CvlPaintBuffer> CvlPaintBufferCache::ForCurrentThread()
{
    const ScopedLock lock(m_lock);
    const DWORD thread = GetCurrentThreadId();
    if (!m_buffers.contains(thread))
        m_buffers.emplace(thread, std::make_shared<CvlPaintBuffer>());
    return m_buffers.at(thread);
}

void CvlPaintBufferCache::DropCurrentThread() noexcept
{
    m_buffers.erase(GetCurrentThreadId());
}
