#pragma once

// Windows, and the vocabulary in which the outside world's interfaces are declared.

#include <windows.h>

#include <ole2.h>

#include <cstddef>
#include <cstdint>

// The explorer has operations of these names. Call the Windows functions by their A or W names.
#undef GetObject
#undef MessageBox

/// An argument that the module passes on or ignores without knowing what it means.
using OvkWord = DWORD;

/// A GUID in its registry form. A malformed one does not compile.
consteval GUID operator""_guid(const char* text, std::size_t length)
{
    if (length != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}')
        throw "not the registry form of a GUID";

    const auto hex = [text](int first, int digits) {
        unsigned long value = 0;
        for (int i = first; i < first + digits; ++i) {
            const bool isDecimal = text[i] >= '0' && text[i] <= '9';
            if (!isDecimal && (text[i] < 'A' || text[i] > 'F'))
                throw "not an upper-case hexadecimal digit";
            value = value * 16 + (isDecimal ? text[i] - '0' : text[i] - 'A' + 10);
        }
        return value;
    };
    const auto word = [hex](int first) { return static_cast<unsigned short>(hex(first, 4)); };
    const auto byte = [hex](int first) { return static_cast<unsigned char>(hex(first, 2)); };
    return {hex(1, 8),
            word(10),
            word(15),
            {byte(20), byte(22), byte(25), byte(27), byte(29), byte(31), byte(33), byte(35)}};
}

/// The ID of an interface. Windows' own interfaces bring theirs; ours specialise this beside their declaration.
template <class Interface>
inline constexpr IID iidOf = __uuidof(Interface);

/// Fills a position of an interface's table that the module never calls.
#define OVK_RESERVED_SLOT(position)                                                                                    \
    STDMETHOD(Reserved##position)() noexcept                                                                           \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

/// IUnknown followed by reserved positions, for an interface whose first known operation stands at `Position`.
template <int Position>
struct IUnknownUpTo : IUnknownUpTo<Position - 1> {
    STDMETHOD(Reserved)(IUnknownUpTo*) noexcept { return E_NOTIMPL; }
};

template <>
struct IUnknownUpTo<3> : IUnknown {};
