#include "support/vl/tolk/String.h"

#include "support/Text.h"
#include "support/vl/tolk/Exception.h"
#include "support/vl/tolk/SafeInteger.h"
#include "support/vl/tolk/osdep/CodePages.h"

#include <algorithm>
#include <functional>

namespace vl::tolk {
namespace {

constexpr SourceLocation kAtErase{R"(vl\tolk\StringBase)", 1355};

template <class Char>
std::size_t bufferBytes(std::size_t capacity)
{
    const std::size_t units = SafeInteger::Add(capacity, 1);
    return sizeof(Char) == 1 ? units : SafeInteger::Double(units);
}

} // namespace

template <class Char>
StringBase<Char>::StringBase(const Char* text) : StringBase(orEmpty(text))
{}

template <class Char>
StringBase<Char>::StringBase(const OtherChar* text)
{
    convert(orEmpty(text));
}

template <class Char>
StringBase<Char>::StringBase(View head, View tail)
{
    allocate(SafeInteger::Add(head.size(), tail.size()));
    std::ranges::copy(head, At(0));
    std::ranges::copy(tail, At(head.size()));
}

template <class Char>
StringBase<Char>& StringBase<Char>::operator=(const Char* text)
{
    Assign(text, orEmpty(text).size());
    return *this;
}

template <class Char>
void StringBase<Char>::Assign(const Char* text, std::size_t count)
{
    if (text == CStr())
        return;
    const View source = text ? View(text, count) : View();

    // A source inside the buffer fits into it, and is moved to its start before the buffer shrinks.
    if (source.size() > Capacity())
        setCapacity(source.size());
    std::char_traits<Char>::move(At(0), source.data(), source.size());
    setLength(source.size());
    shrinkIfMostlyUnused();
}

template <class Char>
void StringBase<Char>::Append(std::size_t count, Char character)
{
    makeRoom(count);
    std::fill_n(m_end, count, character);
    setLength(Length() + count);
}

template <class Char>
void StringBase<Char>::Append(const Char* text)
{
    append(orEmpty(text));
}

template <class Char>
void StringBase<Char>::Append(const StringBase& source, std::size_t position, std::size_t count)
{
    if (position < source.Length())
        append(source.view().substr(position, count));
}

template <class Char>
void StringBase<Char>::Erase(std::size_t offset, std::size_t count, bool shrink)
{
    if (offset > Length())
        throw exception::OutOfRange2(kAtErase, "String offset out of range");

    const View tail = view().substr(offset + std::min(count, Length() - offset));
    std::char_traits<Char>::move(At(offset), tail.data(), tail.size());
    setLength(offset + tail.size());
    if (shrink)
        shrinkIfMostlyUnused();
}

template <class Char>
std::size_t StringBase<Char>::ReverseFind(const Char* text, std::size_t start) const noexcept
{
    return view().rfind(orEmpty(text), start);
}

template <class Char>
StringBase<Char> StringBase<Char>::Substr(std::size_t position, std::size_t count) const
{
    if (position > Length())
        throw exception::OutOfRange({__FILE__, __LINE__});
    const std::size_t end = count == npos ? Length() : SafeInteger::Add(position, count);
    return StringBase(At(position), At(std::min(end, Length())));
}

template <class Char>
bool StringBase<Char>::EqualsNoCase(const StringBase& other) const
{
    if constexpr (std::is_same_v<Char, wchar_t>)
        return CompareNoCase(CStr(), other.CStr()) == 0;
    else
        return WString(*this).EqualsNoCase(WString(other));
}

template <class Char>
void StringBase<Char>::allocate(std::size_t length)
{
    adopt(CoTaskMemAllocator::Allocate(bufferBytes<Char>(length)), length, length);
}

template <class Char>
void StringBase<Char>::convert(std::basic_string_view<OtherChar> text)
{
    const OtherChar* const first = text.data();
    const OtherChar* const last = first + text.size();
    if constexpr (std::is_same_v<Char, wchar_t>) {
        allocate(osdep::AnsiToWideLength(first, last, osdep::kProcessCodePage));
        osdep::AnsiToWide(first, last, osdep::kProcessCodePage, At(0), m_end);
    } else {
        allocate(osdep::WideToAnsiLength(first, last, osdep::kProcessCodePage));
        osdep::WideToAnsi(first, last, osdep::kProcessCodePage, At(0), m_end);
    }
}

template <class Char>
void StringBase<Char>::append(View text)
{
    // Growing may move the buffer, and with it a source that lies inside.
    const bool isOwn = !std::less()(text.data(), CStr()) && std::less()(text.data(), End());
    const std::size_t offset = isOwn ? text.data() - CStr() : 0;
    makeRoom(text.size());
    std::copy_n(isOwn ? At(offset) : text.data(), text.size(), m_end);
    setLength(Length() + text.size());
}

template <class Char>
void StringBase<Char>::makeRoom(std::size_t count)
{
    if (count <= Capacity() - Length())
        return;
    const std::size_t required = SafeInteger::Add(Length(), count);
    if (!tryCapacityOfTwice(required))
        setCapacity(required);
}

template <class Char>
bool StringBase<Char>::tryCapacityOfTwice(std::size_t length)
{
    try {
        const std::size_t used = Length();
        const std::size_t capacity = SafeInteger::Double(length);
        void* const block = CoTaskMemAllocator::TryReallocate(At(0), bufferBytes<Char>(capacity));
        if (block)
            adopt(block, used, capacity);
        return block != nullptr;
    } catch (const exception::OutOfRange&) {
        return false;
    }
}

template <class Char>
void StringBase<Char>::setCapacity(std::size_t capacity)
{
    const std::size_t used = Length();
    adopt(CoTaskMemAllocator::Reallocate(At(0), bufferBytes<Char>(capacity)), used, capacity);
}

template <class Char>
void StringBase<Char>::shrinkIfMostlyUnused()
{
    if (Capacity() - Length() > Length())
        setCapacity(Length());
}

template <class Char>
void StringBase<Char>::adopt(void* reallocated, std::size_t length, std::size_t capacity) noexcept
{
    static_cast<void>(m_begin.release()); // the reallocation has taken the old block
    m_begin.reset(static_cast<Char*>(reallocated));
    m_endOfCapacity = At(capacity);
    setLength(length);
}

template <class Char>
void StringBase<Char>::setLength(std::size_t length) noexcept
{
    m_end = At(length);
    *m_end = Char();
}

template class StringBase<char>;
template class StringBase<wchar_t>;

int CompareNoCase(const wchar_t* a, const wchar_t* b) noexcept
{
    const int order = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a ? a : L"", -1, b ? b : L"", -1);
    return order == 0 ? 0 : order - CSTR_EQUAL;
}

} // namespace vl::tolk
