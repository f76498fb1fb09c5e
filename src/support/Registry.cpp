#include "support/Registry.h"

#include "support/Holders.h"

namespace {

template <auto Open, auto Query, class Char>
std::optional<std::basic_string<Char>> readText(const Char* path, const Char* value, DWORD size)
{
    UniqueRegKey key;
    if (Open(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;

    std::basic_string<Char> text(size, Char());
    DWORD bytes = size * sizeof(Char);
    if (Query(key.get(), value, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;

    const std::size_t length = text.find(Char());
    if (length == text.npos)
        return std::nullopt;
    return text.substr(0, length);
}

} // namespace

std::optional<std::string> readMachineText(const char* key, const char* value, DWORD size)
{
    return readText<RegOpenKeyExA, RegQueryValueExA>(key, value, size);
}

std::optional<std::wstring> readMachineText(const wchar_t* key, const wchar_t* value, DWORD size)
{
    return readText<RegOpenKeyExW, RegQueryValueExW>(key, value, size);
}
