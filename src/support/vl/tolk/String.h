#pragma once

#include "support/Holders.h"
#include "support/vl/tolk/CoTaskMemAllocator.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace vl::tolk {

/// The support library's string, which lives in task memory. It always has a buffer and a terminator, so even an
/// empty one allocates. A null text counts as empty, and a source may lie inside the string itself.
template <class Char>
class StringBase {
public:
    using View = std::basic_string_view<Char>;
    using OtherChar = std::conditional_t<std::is_same_v<Char, char>, wchar_t, char>;

    /// "Not found" as an index, "to the end" as a count.
    static constexpr std::size_t npos = View::npos;

    StringBase() : StringBase(View()) {}
    StringBase(const Char* text);
    StringBase(const Char* first, const Char* last) : StringBase(View(first, last)) {}
    explicit StringBase(View text) : StringBase(text, View()) {}
    StringBase(const StringBase& other) : StringBase(other.view()) {}

    /// Converts with the process's ANSI code page.
    explicit StringBase(const OtherChar* text);
    explicit StringBase(const StringBase<OtherChar>& other) { convert(other.view()); }

    StringBase& operator=(const Char* text);
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment): Assign sees to it
    StringBase& operator=(const StringBase& other)
    {
        Assign(other.CStr(), other.Length());
        return *this;
    }

    /// Gives memory back when less than half of the capacity is left in use. Assigning CStr() does nothing.
    void Assign(const Char* text, std::size_t count);

    void Append(std::size_t count, Char character);
    void Append(const Char* text);
    /// Appends whatever `source` has of that range.
    void Append(const StringBase& source, std::size_t position = 0, std::size_t count = npos);

    /// Throws OutOfRange2 for an offset past the end.
    void Erase(std::size_t offset, std::size_t count, bool shrink);

    std::size_t Find(Char character, std::size_t start = 0) const noexcept { return view().find(character, start); }
    /// The last occurrence that starts at or before `start`.
    std::size_t ReverseFind(const Char* text, std::size_t start = npos) const noexcept;
    /// Throws OutOfRange for a position past the end.
    StringBase Substr(std::size_t position, std::size_t count = npos) const;
    bool EqualsNoCase(const StringBase& other) const;

    const Char* CStr() const noexcept { return m_begin.get(); }
    const Char* End() const noexcept { return m_end; }
    Char* At(std::size_t index) noexcept { return m_begin.get() + index; }
    const Char* At(std::size_t index) const noexcept { return CStr() + index; }
    std::size_t Length() const noexcept { return m_end - CStr(); }
    std::size_t Capacity() const noexcept { return m_endOfCapacity - CStr(); }
    bool IsEmpty() const noexcept { return Length() == 0; }

    View view() const noexcept { return {CStr(), Length()}; }
    std::basic_string<Char> str() const { return std::basic_string<Char>(view()); }

    friend StringBase operator+(const StringBase& a, const StringBase& b) { return StringBase(a.view(), b.view()); }

private:
    StringBase(View head, View tail);

    void allocate(std::size_t length);
    void convert(std::basic_string_view<OtherChar> text);
    void append(View text);
    void makeRoom(std::size_t count);
    bool tryCapacityOfTwice(std::size_t length);
    void setCapacity(std::size_t capacity);
    void shrinkIfMostlyUnused();
    void adopt(void* reallocated, std::size_t length, std::size_t capacity) noexcept;
    void setLength(std::size_t length) noexcept;

    Unique<Char*, CoTaskMemAllocator::Free> m_begin;
    Char* m_end = nullptr;
    Char* m_endOfCapacity = nullptr; ///< the buffer has one more unit, for the terminator
};

using String = StringBase<char>;
using WString = StringBase<wchar_t>;

/// -1, 0 or 1 by the order of the user's locale, letter case aside. Null counts as empty, a failure as equal.
int CompareNoCase(const wchar_t* a, const wchar_t* b) noexcept;

} // namespace vl::tolk
