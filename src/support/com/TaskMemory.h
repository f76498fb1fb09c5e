#pragma once

// Blocks that cross an interface come from the COM task allocator, and the receiver frees them.

#include "support/Holders.h"
#include "support/com/BStr.h"
#include "support/com/ComPtr.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

class CvlCoTaskMem {
public:
    static void* Alloc(ULONG bytes) noexcept { return bytes == kTooLarge ? nullptr : CoTaskMemAlloc(bytes); }
    static void Free(void* block) noexcept { CoTaskMemFree(block); }

    static void* Realloc(void* block, ULONG bytes) noexcept
    {
        return bytes == kTooLarge ? nullptr : CoTaskMemRealloc(block, bytes);
    }

    /// The size of an array, or a size that is refused when it would not fit.
    template <class T>
    static ULONG SizeOf(std::size_t count) noexcept
    {
        return count > kTooLarge / sizeof(T) ? kTooLarge : count * sizeof(T); // NOLINT(bugprone-sizeof-expression)
    }

private:
    static constexpr ULONG kTooLarge = 0xFFFFFFFF;
};

/// An array of value-initialised elements. The holder frees the block, not what the elements own.
template <class T>
UniqueTaskMemory<T> allocateTaskArray(std::size_t count)
{
    UniqueTaskMemory<T> array(static_cast<T*>(CvlCoTaskMem::Alloc(CvlCoTaskMem::SizeOf<T>(count))));
    if (!array)
        throw std::bad_alloc();
    std::uninitialized_value_construct_n(array.get(), count);
    return array;
}

template <class T>
UniqueTaskMemory<T> copyToTaskMemory(std::span<const T> values)
{
    auto array = allocateTaskArray<T>(values.size());
    std::copy(values.begin(), values.end(), array.get());
    return array;
}

inline UniqueTaskMemory<wchar_t> copyToTaskMemory(const std::wstring& text)
{
    return copyToTaskMemory(std::span(text.c_str(), text.size() + 1));
}

// handOut() fills the out-parameters of an interface method. It gives E_POINTER for a null one, and E_OUTOFMEMORY
// with a null result when the copy cannot be made.

inline HRESULT handOut(const wchar_t* text, BSTR* result) noexcept
{
    if (!result)
        return E_POINTER;
    *result = CvlBStr::AllocString(text);
    return text && !*result ? E_OUTOFMEMORY : S_OK;
}

inline HRESULT handOut(const std::wstring& text, BSTR* result) noexcept
{
    return handOut(text.c_str(), result);
}

/// The whole of the text, by its length, with any NULs in it.
inline HRESULT handOut(const CvlBStr& text, BSTR* result) noexcept
{
    if (!result)
        return E_POINTER;
    *result = CvlBStr::CopyString(text.get());
    return text && !*result ? E_OUTOFMEMORY : S_OK;
}

template <class T, class Interface>
HRESULT handOut(CvlComPtr<T> object, Interface** result) noexcept
{
    if (!result)
        return E_POINTER;
    *result = object.detach();
    return S_OK;
}

/// A value that owns nothing, or that stays its giver's.
template <class T>
HRESULT handOutValue(const std::type_identity_t<T>& value, T* result) noexcept
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (!result)
        return E_POINTER;
    *result = value;
    return S_OK;
}

/// Sets every out-parameter to zero and gives `answer`, or E_POINTER when one of them is null.
template <class... T>
HRESULT clearOutputs(HRESULT answer, T*... results) noexcept
{
    if ((!results || ...))
        return E_POINTER;
    ((*results = T{}), ...);
    return answer;
}

/// An array with a reference on each object. An empty list gives an array of no elements.
template <class T, class Interface>
HRESULT handOut(const std::vector<CvlComPtr<T>>& objects, Interface*** array, ULONG* count) noexcept
{
    if (!array || !count)
        return E_POINTER;
    *array = nullptr;
    *count = 0;
    return guarded([&] {
        *array = allocateTaskArray<Interface*>(objects.size()).release();
        for (CvlComPtr<T> object : objects)
            (*array)[(*count)++] = object.detach();
    });
}
