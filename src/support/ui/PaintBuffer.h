#pragma once

#include "support/Lock.h"
#include "support/ui/Gdi.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>

/// The off-screen bitmaps that the windows of one thread paint through. They are as large as the largest of those
/// windows, and there is one for each level to which painting has nested.
class CvlPaintBuffer {
public:
    /// The DC to draw into until Flush, with the coordinates of `target`. It is `target` itself when GDI has no
    /// room for a bitmap: flickering is better than staying blank.
    HDC Prepare(HWND window, HDC target);
    /// Shows what has been drawn since the latest Prepare that is still open.
    void Flush() noexcept;

    void RemoveWindow(HWND window) noexcept;
    bool HasWindows() const noexcept { return !m_windowSizes.empty(); }

private:
    struct PixelFormat {
        int bitsPerPixel = 0;
        int planes = 0;

        static PixelFormat of(const CvlDC& dc) noexcept;
        bool operator==(const PixelFormat&) const noexcept = default;
    };

    struct Context {
        CvlBitmap bitmap;
        SIZE bitmapSize{};
        PixelFormat format;

        // Only between Prepare and Flush.
        std::optional<CvlMemoryDC> memory;
        HDC target = nullptr;
        int savedState = 0;
        RECT area{}; ///< in the target's device units
    };

    SIZE largestWindow() const noexcept;
    bool isOversized(const Context& context) const noexcept;
    bool suits(const Context& context) const noexcept;
    void RecreateBitmaps(Context& context) const noexcept;

    std::map<HWND, SIZE> m_windowSizes;
    std::deque<Context> m_contexts;
    std::size_t m_contextsInUse = 0;
};

/// Keeps a paint buffer for each thread while that thread has a window that uses it.
class CvlPaintBufferCache {
public:
    /// The calling thread's buffer. It is shared because the last window may be destroyed while it paints.
    static std::shared_ptr<CvlPaintBuffer> Instance();
    static void ReleaseWindow(HWND window) noexcept;

private:
    std::shared_ptr<CvlPaintBuffer> ForCurrentThread();
    void DropCurrentThread() noexcept REQUIRES(m_lock);

    static CvlPaintBufferCache s_cache;

    Brindle::CvlCS m_lock;
    std::map<DWORD, std::shared_ptr<CvlPaintBuffer>> m_buffers GUARDED_BY(m_lock);
};
