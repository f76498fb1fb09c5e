#include "support/vl/tolk/Paths.h"

#include "support/Text.h"
#include "support/vl/tolk/Locale.h"

#include <cwctype>
#include <vector>

namespace vl::tolk {
namespace {

constexpr wchar_t kSeparator = L'\\';
constexpr std::wstring_view kServerPrefix = LR"(\\)";
constexpr std::size_t kNone = std::wstring_view::npos;

bool isLetter(wchar_t character)
{
    return std::iswalpha(character) != 0;
}

bool isLetterOfProcessLocale(wchar_t character)
{
    return std::isalpha(character, GetProcessLocale());
}

/// The length of the drive that the path starts with, colon included; 0 without one.
std::size_t driveLength(std::wstring_view path, bool (*isDriveLetter)(wchar_t) = isLetter)
{
    const std::size_t colon = path.find(L':');
    return (colon == 1 || colon == 2) && isDriveLetter(path[0]) && isDriveLetter(path[colon - 1]) ? colon + 1 : 0;
}

/// A server prefix becomes a part that is one backslash, so that joining the parts brings it back.
std::vector<std::wstring_view> split(std::wstring_view path)
{
    std::vector<std::wstring_view> parts;
    while (!path.empty()) {
        const std::size_t end = parts.empty() && path.starts_with(kServerPrefix) ? 1 : path.find(kSeparator);
        parts.push_back(path.substr(0, end));
        path.remove_prefix(end == kNone ? path.size() : end + 1);
    }
    return parts;
}

} // namespace

bool osdep::IsAbsolutePath(const wchar_t* path)
{
    const std::wstring_view text = orEmpty(path);
    const std::size_t drive = driveLength(text, isLetterOfProcessLocale);
    return text.starts_with(kServerPrefix) || (drive > 0 && text.substr(drive).starts_with(kSeparator));
}

WString GetFileName(const WString& path)
{
    if (driveLength(path.view()) == path.Length())
        return {};
    const std::size_t separator = path.view().rfind(kSeparator);
    return separator == kNone ? path : path.Substr(separator + 1);
}

WString GetParentDirectory(const WString& path)
{
    const std::size_t drive = driveLength(path.view());
    const std::wstring_view rest = path.view().substr(drive);
    if (rest.find_first_not_of(kSeparator) == kNone)
        return path;

    const std::size_t separator = rest.rfind(kSeparator);
    const std::size_t lastKept = separator == kNone ? kNone : rest.find_last_not_of(kSeparator, separator);
    return path.Substr(0, lastKept == kNone ? drive : drive + lastKept + 1);
}

WString NormalizePath(const WString& path)
{
    if (!IsAbsolutePath(path.CStr()))
        return {};
    if (path.Find(L'.') == kNone)
        return path;

    std::vector<std::wstring_view> kept;
    for (const std::wstring_view part : split(path.view())) {
        if (part == L"..")
            kept.pop_back();
        else if (part != L".")
            kept.push_back(part);
        if (part == L"..." || kept.empty())
            return {};
    }

    WString result;
    for (const std::wstring_view part : kept) {
        result.Append(WString(part));
        result.Append(1, kSeparator);
    }
    return path.view().ends_with(kSeparator) ? result : GetParentDirectory(result);
}

} // namespace vl::tolk
