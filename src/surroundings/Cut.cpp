#include "surroundings/Cut.h"

#include "sdk/Platform.h"

std::size_t findFirst(std::string_view text, std::string_view separator, std::size_t from) noexcept
{
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text.substr(i).starts_with(separator))
            return i;
        if (IsDBCSLeadByteEx(CP_THREAD_ACP, static_cast<BYTE>(text[i])))
            ++i;
    }
    return std::string_view::npos;
}

std::size_t findLast(std::string_view text, std::string_view separator) noexcept
{
    // Characters can only be told apart from the start.
    std::size_t last = std::string_view::npos;
    for (auto i = findFirst(text, separator); i != std::string_view::npos; i = findFirst(text, separator, i + 1))
        last = i;
    return last;
}
