#include "support/vl/tolk/Utf8.h"

#include "support/Text.h"
#include "support/vl/tolk/SafeInteger.h"

namespace vl::tolk {
namespace {

constexpr SourceLocation kAtOutputRange{R"(vl\tolk\WideToUtf8)", 235};
constexpr SourceLocation kAtInputLeftOver{kAtOutputRange.file, 267};

int bytesOf(wchar_t unit) noexcept
{
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

char* encode(wchar_t unit, char* output) noexcept
{
    constexpr unsigned kLeadMarks[] = {0x00, 0xC0, 0xE0};
    constexpr unsigned kTrailMark = 0x80;
    constexpr unsigned kTrailMask = 0x3F;
    constexpr int kTrailBits = 6;

    int trailBytes = bytesOf(unit) - 1;
    *output++ = static_cast<char>(kLeadMarks[trailBytes] | (unit >> (trailBytes * kTrailBits)));
    while (trailBytes-- > 0)
        *output++ = static_cast<char>(kTrailMark | ((unit >> (trailBytes * kTrailBits)) & kTrailMask));
    return output;
}

} // namespace

std::size_t Utf8Length(const wchar_t* begin, const wchar_t* end, std::size_t limit) noexcept
{
    std::size_t total = 0;
    for (const wchar_t* unit = begin; unit && unit < end; ++unit) {
        bool overflowed = false;
        const std::size_t next = SafeInteger::Add(total, bytesOf(*unit), overflowed);
        if (overflowed || next > limit)
            break;
        total = next;
    }
    return total;
}

std::size_t Utf8LengthOfText(const wchar_t* text) noexcept
{
    return Utf8Length(text, text + orEmpty(text).size());
}

std::size_t WideToUtf8(const wchar_t*& input, const wchar_t* inputEnd, char* output, const char* outputEnd)
{
    if (!output || outputEnd < output)
        throw exception::InvalidArgument(kAtOutputRange);

    char* next = output;
    while (input && input < inputEnd && bytesOf(*input) <= outputEnd - next)
        next = encode(*input++, next);
    return next - output;
}

std::size_t WideToUtf8Buffer(const wchar_t* begin, const wchar_t* end, char* output, const char* outputEnd)
{
    const std::size_t written = WideToUtf8(begin, end, output, outputEnd);
    if (begin != end)
        throw exception::BufferOverflow(kAtInputLeftOver);
    return written;
}

} // namespace vl::tolk
