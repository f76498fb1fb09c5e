#include "support/Guids.h"

#include "support/Text.h"

std::string GuidToPlainText(const GUID& guid)
{
    const auto& tail = guid.Data4;
    return formatText("%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", guid.Data1, guid.Data2, guid.Data3, tail[0],
                      tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

std::wstring GUIDToString(const GUID& guid)
{
    std::wstring text = L"{";
    for (const char c : GuidToPlainText(guid))
        text += static_cast<wchar_t>(c >= 'a' ? c - 'a' + 'A' : c);
    return text + L'}';
}
