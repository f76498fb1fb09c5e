#include "support/tessik/Status.h"

#include "support/Text.h"

#include <algorithm>
#include <span>

namespace Tessik {
namespace {

void storeStart(std::span<char> field, std::string_view text) noexcept
{
    std::ranges::fill(field, '\0');
    text.copy(field.data(), field.size() - 1);
}

/// A path that is too long loses its middle.
void storePath(std::span<char> field, std::string_view path) noexcept
{
    storeStart(field, path);
    if (path.size() < field.size())
        return;

    constexpr std::string_view kGap = "..";
    const std::size_t kept = (field.size() - 1 - kGap.size()) / 2;
    kGap.copy(field.data() + kept, kGap.size());
    path.copy(field.data() + kept + kGap.size(), kept, path.size() - kept);
}

} // namespace

bool mergeCode(std::int32_t& held, std::int32_t code) noexcept
{
    const bool replaces = code < 0 ? held >= 0 : code > 0 && held == 0;
    if (replaces)
        held = code;
    return replaces;
}

bool setStatus(StatusRecord& record, std::int32_t code, const char* component, const char* file,
               std::uint32_t line) noexcept
{
    if (!mergeCode(record.code, code))
        return false;

    if (record.size >= sizeof(StatusRecord)) {
        storeStart(record.component, orEmpty(component));
        storePath(record.file, orEmpty(file));
        record.line = line;
        record.clearedWord = 0;
    }
    return true;
}

} // namespace Tessik
