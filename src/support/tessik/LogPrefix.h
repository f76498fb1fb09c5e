#pragma once

// The start of a log line: "[component|name|0042] " and the calling thread's indentation. Every writer stays within
// `room` bytes, terminates what it wrote and gives the number of characters.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tessik {

/// What the prefix of one line shows.
struct LogFields {
    const char* component;
    const char* name;
    std::uint32_t number;
};

struct LogIndentation {
    std::uint32_t threadId;
    std::uint32_t spaces;
    bool used;
};

/// Read without a lock: a thread may change only its own entry.
inline constinit std::array<LogIndentation, 64> logIndentations{};

/// Right-aligns `text` in `width` characters. A longer text keeps its tail.
std::size_t logPadField(char* buffer, std::size_t room, const char* text, std::size_t width, char pad) noexcept;

using LogWriter = std::size_t(char* buffer, std::size_t room, const LogFields& fields) noexcept;

LogWriter logOpenBracket;
LogWriter logComponent;
LogWriter logSeparator;
LogWriter logName;
LogWriter logNumberTail;
LogWriter logCloseBracket;
LogWriter logIndent;

/// The whole prefix.
LogWriter logPrefix;

} // namespace Tessik
