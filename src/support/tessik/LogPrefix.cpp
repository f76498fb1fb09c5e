#include "support/tessik/LogPrefix.h"

#include "support/Text.h"
#include "support/tessik/Strings.h"

#include <algorithm>

namespace Tessik {
namespace {

constexpr std::size_t kComponentWidth = 10;
constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kNumberWidth = 4;

constexpr LogWriter* kPrefixWriters[] = {logOpenBracket, logComponent,  logSeparator,    logName,
                                         logSeparator,   logNumberTail, logCloseBracket, logIndent};

} // namespace

std::size_t logPadField(char* buffer, std::size_t room, const char* text, std::size_t width, char pad) noexcept
{
    if (room == 0)
        return 0;

    std::string_view tail = orEmpty(text);
    if (tail.size() > width)
        tail.remove_prefix(tail.size() - width);

    const std::size_t length = std::min(width, room - 1);
    const std::size_t padding = std::min(width - tail.size(), length);
    tail.copy(std::fill_n(buffer, padding, pad), length - padding);
    buffer[length] = '\0';
    return length;
}

std::size_t logOpenBracket(char* buffer, std::size_t room, const LogFields&) noexcept
{
    return formatString(buffer, room, "[");
}

std::size_t logComponent(char* buffer, std::size_t room, const LogFields& fields) noexcept
{
    return logPadField(buffer, room, fields.component, kComponentWidth, ' ');
}

std::size_t logSeparator(char* buffer, std::size_t room, const LogFields&) noexcept
{
    return formatString(buffer, room, "|");
}

std::size_t logName(char* buffer, std::size_t room, const LogFields& fields) noexcept
{
    return logPadField(buffer, room, fields.name, kNameWidth, ' ');
}

std::size_t logNumberTail(char* buffer, std::size_t room, const LogFields& fields) noexcept
{
    char digits[sizeof "4294967295"];
    formatString(digits, sizeof digits, "%u", fields.number);
    return logPadField(buffer, room, digits, kNumberWidth, '0');
}

std::size_t logCloseBracket(char* buffer, std::size_t room, const LogFields&) noexcept
{
    return formatString(buffer, room, "] ");
}

std::size_t logIndent(char* buffer, std::size_t room, const LogFields&) noexcept
{
    const auto own = std::ranges::find_if(logIndentations, [thread = GetCurrentThreadId()](const auto& entry) {
        return entry.used && entry.threadId == thread;
    });
    return logPadField(buffer, room, "", own == logIndentations.end() ? 0 : own->spaces, ' ');
}

std::size_t logPrefix(char* buffer, std::size_t room, const LogFields& fields) noexcept
{
    std::size_t length = 0;
    for (LogWriter* write : kPrefixWriters)
        length += write(buffer + length, room - length, fields);
    return length;
}

} // namespace Tessik
