#pragma once

// What the stand-ins have given out and not got back, and how they have been misused.

#include "standins/model/Api.h"

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

/// Counts one thing as open for as long as it exists. Make it a member of whatever is given out.
class STANDIN_API Open {
public:
    /// `kind` is a literal: "store object", "panel".
    explicit Open(const char* kind) noexcept;
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
    ~Open();

private:
    const char* m_kind;
    unsigned m_ledger;
};

STANDIN_API int openCount(std::string_view kind);

/// Notes a call that a correct caller never makes, such as one with a handle that is closed.
STANDIN_API void complain(const std::string& misuse);

/// One line for each complaint, and for each kind of which something is still open.
STANDIN_API std::vector<std::string> looseEnds();

/// Starts afresh. What is open now no longer counts, not even when it is closed later.
STANDIN_API void resetLedger();

/// From now on every block of task memory, BSTRs included, is counted. It makes freeing slow.
STANDIN_API void watchTaskMemory();
/// The number of blocks allocated since watchTaskMemory() and not freed.
STANDIN_API std::size_t taskMemoryBlocks();
/// Makes the nth task-memory allocation from now on fail. The first is 1; 0 makes none fail.
STANDIN_API void failNthAllocation(int n);
STANDIN_API bool allocationHasFailed();

} // namespace standin
