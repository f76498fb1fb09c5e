#pragma once

#include "sdk/Platform.h"

/// The registered message that asks the explorer to close.
UINT customCloseMessage() noexcept;
/// The registered message that runs a job on the user-interface thread.
UINT rootDispatchMessage() noexcept;

inline constexpr int kWaitTimedOut = -1;

/// Waits for handles while the thread's windows go on painting and answering. Gives the index of the signalled or
/// abandoned handle, or kWaitTimedOut, also when the wait fails. `timeout` is in milliseconds, or INFINITE.
///
/// The two messages above are posted again after the wait. So is user input, unless `discardInput` drops it.
/// Throws OutOfRange, once all that is done, if an exit code or a character code did not fit an int.
int WaitWithMessagePump(const HANDLE* handles, DWORD count, DWORD timeout, bool discardInput, BOOL waitForAll);
