#pragma once

#include "support/Holders.h"

/// Work that is handed to a window's thread.
class CovkThreadFnc {
public:
    virtual void Run() = 0;
    /// The only way to free one.
    virtual void Destroy() noexcept { delete this; }

protected:
    virtual ~CovkThreadFnc() = default;
};

inline void destroyThreadFnc(CovkThreadFnc* function) noexcept
{
    function->Destroy();
}

using UniqueThreadFnc = Unique<CovkThreadFnc*, destroyThreadFnc>;

namespace nProviderUtils {

/// Runs `function` later, on the thread that first posted for the main window of the current provider's host, as the
/// exports have no provider of their own at hand. Any thread may call it.
/// Without a main window the function is dropped.
void postToHiddenWindow(UniqueThreadFnc function);

/// A provider whose host has this main window, from its Initialize until its shutdown. The providers of one main
/// window share its hidden window. Null is no window.
void useHiddenWindow(HWND mainWindow) noexcept;
void stopUsingHiddenWindow(HWND mainWindow) noexcept;

/// For a provider's shutdown, once it has stopped using its main window: unless another provider still uses that
/// window, lets go of its hidden window and drops its functions that have not run yet. A window of another thread
/// closes when that thread comes back to its messages, and runs nothing more; nothing waits for it. Other main windows'
/// hidden windows are other providers'.
void destroyHiddenWindows(HWND mainWindow) noexcept;

/// For the module's unload: lets go of every hidden window that is left, and waits a while for the threads that are
/// still inside one of their messages.
void unhookHiddenWindows() noexcept;

} // namespace nProviderUtils
