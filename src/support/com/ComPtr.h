#pragma once

#include "support/Boundary.h"

#include <concepts>
#include <utility>

template <class Object, class Interface>
concept CastsTo = std::convertible_to<Object*, Interface*>;

template <class Object, class Interface>
concept MustBeAskedFor = !CastsTo<Object, Interface>;

/// Holds one reference to an object. A raw pointer that goes in gets a reference of the holder's own, unless it
/// goes in through attach() or put().
template <class T>
class CvlComPtr {
public:
    CvlComPtr() noexcept = default;
    CvlComPtr(std::nullptr_t) noexcept {}
    CvlComPtr(const CvlComPtr& other) noexcept : CvlComPtr(other.m_object) {}
    CvlComPtr(CvlComPtr&& other) noexcept : m_object(other.detach()) {}
    ~CvlComPtr() { reset(); }

    template <CastsTo<T> U>
    CvlComPtr(U* object) noexcept : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }

    template <CastsTo<T> U>
    CvlComPtr(const CvlComPtr<U>& other) noexcept : CvlComPtr(other.get())
    {}

    /// Asks an object of another type for T. The holder stays empty when there is no object, or it has no T.
    template <MustBeAskedFor<T> U>
    explicit CvlComPtr(U* object) noexcept : CvlComPtr(query(object))
    {}

    template <MustBeAskedFor<T> U>
    explicit CvlComPtr(const CvlComPtr<U>& other) noexcept : CvlComPtr(other.get())
    {}

    CvlComPtr& operator=(CvlComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Takes over a reference that the caller owns.
    static CvlComPtr attach(T* object) noexcept
    {
        CvlComPtr holder;
        holder.m_object = object;
        return holder;
    }

    /// Always asks the object, even where a cast would do: this is how to get an object's identity.
    template <class U>
    static CvlComPtr query(U* object) noexcept
    {
        void* found = nullptr;
        return object && SUCCEEDED(object->QueryInterface(iidOf<T>, &found)) ? attach(static_cast<T*>(found)) : nullptr;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    bool operator==(const CvlComPtr&) const noexcept = default;

    /// Empties the holder, so that it can serve as an out-parameter.
    T** put() noexcept
    {
        reset();
        return &m_object;
    }

    /// Passes the reference on to the caller.
    [[nodiscard]] T* detach() noexcept { return std::exchange(m_object, nullptr); }

    void reset() noexcept
    {
        if (T* object = detach())
            object->Release();
    }

private:
    T* m_object = nullptr;
};

/// CvlComPtr does not overload `&`, so it goes into a container as it is.
template <class T>
using CvlAdapt = T;

/// Throws E_FAIL when there is no object, and the object's own answer when it has no such interface.
template <class Interface, class Object>
CvlComPtr<Interface> QueryInterfaceOrThrow(Object* object)
{
    void* found = nullptr;
    throwIfFailed(object ? object->QueryInterface(iidOf<Interface>, &found) : E_FAIL);
    return CvlComPtr<Interface>::attach(static_cast<Interface*>(found));
}

/// Whether two interface pointers lead to one object.
inline bool isSameObject(IUnknown* a, IUnknown* b) noexcept
{
    return a == b || CvlComPtr<IUnknown>::query(a) == CvlComPtr<IUnknown>::query(b);
}
