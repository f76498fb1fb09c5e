#include "support/vl/tolk/osdep/CodePages.h"

#include "support/vl/tolk/osdep/WinError.h"

namespace vl::tolk::osdep {
namespace {

constexpr UINT kCodePageAscii = 20127;
constexpr UINT kCodePageShiftJis = 932;

constexpr SourceLocation kAtCodePageName{R"(vl\tolk\osdep\_GetCodePageID)", 58};
constexpr SourceLocation kAtMeasureAnsi{R"(vl\tolk\osdep\AnsiToWide)", 142};
constexpr SourceLocation kAtConvertAnsi{kAtMeasureAnsi.file, 173};
constexpr SourceLocation kAtMeasureWide{R"(vl\tolk\osdep\WideToAnsi)", 151};
constexpr SourceLocation kAtConvertWide{kAtMeasureWide.file, 178};

int askSystem(UINT codePage, const char* text, int length, wchar_t* output, int room) noexcept
{
    return MultiByteToWideChar(codePage, 0, text, length, output, room);
}

int askSystem(UINT codePage, const wchar_t* text, int length, char* output, int room) noexcept
{
    return WideCharToMultiByte(codePage, 0, text, length, output, room, nullptr, nullptr);
}

template <class From>
std::size_t measure(const From* begin, const From* end, UINT codePage, SourceLocation where)
{
    if (begin == end)
        return 0;
    const int count = askSystem(codePage, begin, end - begin, nullptr, 0);
    if (count == 0)
        throw WinError(where);
    return count;
}

template <class From, class To>
std::size_t convert(const From* begin, const From* end, UINT codePage, To* output, To*& outputEnd, SourceLocation where)
{
    int count = 0;
    if (begin != end) {
        // Given no room at all, the system would measure the text and report success.
        if (output == outputEnd)
            throw WinError(where, ERROR_INSUFFICIENT_BUFFER);
        count = askSystem(codePage, begin, end - begin, output, outputEnd - output);
        if (count == 0)
            throw WinError(where);
    }
    outputEnd = output + count;
    return count;
}

} // namespace

UINT GetCodePageID(std::string_view name)
{
    if (name == kProcessCodePage)
        return CP_ACP;
    if (name == "US-ASCII")
        return kCodePageAscii;
    if (name == "cp932")
        return kCodePageShiftJis;
    throw exception::InvalidLocale(kAtCodePageName);
}

std::size_t AnsiToWideLength(const char* begin, const char* end, std::string_view codePage)
{
    return measure(begin, end, GetCodePageID(codePage), kAtMeasureAnsi);
}

std::size_t AnsiToWide(const char* begin, const char* end, std::string_view codePage, wchar_t* output,
                       wchar_t*& outputEnd)
{
    return AnsiToWideCP(begin, end, GetCodePageID(codePage), output, outputEnd);
}

std::size_t AnsiToWideCP(const char* begin, const char* end, UINT codePage, wchar_t* output, wchar_t*& outputEnd)
{
    return convert(begin, end, codePage, output, outputEnd, kAtConvertAnsi);
}

std::size_t WideToAnsiLength(const wchar_t* begin, const wchar_t* end, std::string_view codePage)
{
    return measure(begin, end, GetCodePageID(codePage), kAtMeasureWide);
}

std::size_t WideToAnsi(const wchar_t* begin, const wchar_t* end, std::string_view codePage, char* output,
                       char*& outputEnd)
{
    return WideToAnsiCP(begin, end, GetCodePageID(codePage), output, outputEnd);
}

std::size_t WideToAnsiCP(const wchar_t* begin, const wchar_t* end, UINT codePage, char* output, char*& outputEnd)
{
    return convert(begin, end, codePage, output, outputEnd, kAtConvertWide);
}

} // namespace vl::tolk::osdep
