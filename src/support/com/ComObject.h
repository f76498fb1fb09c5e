#pragma once

// A class becomes a COM object by deriving from CVLComObjectRoot and its interfaces, listing them in a map, and
// being created through one of the templates here, which supply IUnknown:
//
//     class Job : public CVLComObjectRoot, public IovAsyncJob {
//     public:
//         static auto GetInterfaceMap() { return CVLComInterfaceMap<IovAsyncJob>(); }
//     };
//     auto job = CVLComObject<Job>::CreateAddRefed();

#include "support/com/ComPtr.h"

#include <cassert>
#include <new>

/// The rows of a class's map, in the order in which they are tried. A row is an interface, or a CVLComChain.
/// The first row is an interface, and that part of the object is its identity.
template <class... Rows>
struct CVLComInterfaceMap {};

/// A row that carries on in the map of a base class.
template <class Base>
struct CVLComChain {};

struct CVLComMultiThreadModelNoCS {
    static LONG Increment(LONG* count) noexcept { return InterlockedIncrement(count); }
    static LONG Decrement(LONG* count) noexcept { return InterlockedDecrement(count); }
};

class CVLComObjectRootBase {
public:
    CVLComObjectRootBase() noexcept = default;
    CVLComObjectRootBase(const CVLComObjectRootBase&) = delete;
    CVLComObjectRootBase& operator=(const CVLComObjectRootBase&) = delete;

    /// Some of the explorer's components spell IID_IUnknown with its C0 one byte further on.
    static bool IsUnknownID(REFIID iid) noexcept
    {
        return iid == iidOf<IUnknown> || iid == "{00000000-0000-0000-00C0-000000000046}"_guid;
    }

    template <class T>
    static IUnknown* Identity(T* object) noexcept
    {
        return firstPart(object, T::GetInterfaceMap());
    }

    template <class T>
    static HRESULT InternalQueryInterface(T* object, REFIID iid, void** result) noexcept
    {
        if (!result)
            return E_POINTER;
        IUnknown* part = IsUnknownID(iid) ? Identity(object) : Chain(object, iid);
        *result = part;
        if (!part)
            return E_NOINTERFACE;
        part->AddRef();
        return S_OK;
    }

    /// The part of `object` that T's map has for `iid`, or null.
    template <class T>
    static IUnknown* Chain(T* object, REFIID iid) noexcept
    {
        return walk(object, iid, T::GetInterfaceMap());
    }

protected:
    ~CVLComObjectRootBase() = default;

    LONG m_count = 0;

private:
    template <class T, class First, class... Rest>
    static IUnknown* firstPart(T* object, CVLComInterfaceMap<First, Rest...>) noexcept
    {
        return static_cast<First*>(object);
    }

    template <class T, class... Rows>
    static IUnknown* walk(T* object, REFIID iid, CVLComInterfaceMap<Rows...>) noexcept
    {
        IUnknown* part = nullptr;
        static_cast<void>(((part = tryRow(object, iid, static_cast<Rows*>(nullptr))) || ...));
        return part;
    }

    template <class T, class Interface>
    static IUnknown* tryRow(T* object, REFIID iid, Interface*) noexcept
    {
        return iid == iidOf<Interface> ? static_cast<Interface*>(object) : nullptr;
    }

    template <class T, class Base>
    static IUnknown* tryRow(T* object, REFIID iid, CVLComChain<Base>*) noexcept
    {
        return Chain<Base>(object, iid);
    }
};

template <class ThreadModel>
class CVLComObjectRootEx : public CVLComObjectRootBase {
protected:
    ULONG InternalAddRef() noexcept
    {
        const LONG count = ThreadModel::Increment(&m_count);
        assert(count > 0);
        return count;
    }

    /// The object is deleted when this gives 0. A class with something to settle first hides it with its own.
    ULONG InternalRelease() noexcept
    {
        const LONG count = ThreadModel::Decrement(&m_count);
        assert(count >= 0);
        return count;
    }

    /// Keeps a reference that is taken and dropped during destruction from deleting the object a second time.
    void PinForDestruction() noexcept { m_count = 1; }
};

/// The root of every object of the module. Classes with several framework bases derive from it virtually.
using CVLComObjectRoot = CVLComObjectRootEx<CVLComMultiThreadModelNoCS>;

/// How the object templates are created. A new object's count is 0.
template <class Object>
class CVLComCreator {
protected:
    template <class... Arguments>
    static HRESULT Create(Object** object, Arguments&&... arguments) noexcept
    {
        assert(object);
        *object = guarded<Object*>(nullptr, [&] { return construct(std::forward<Arguments>(arguments)...); });
        return *object ? S_OK : E_OUTOFMEMORY;
    }

private:
    template <class... Arguments>
    static Object* construct(Arguments&&... arguments)
    {
        return new Object(std::forward<Arguments>(arguments)...);
    }
};

/// T as an object that stands on its own.
template <class T>
class CVLComObject final : public T, private CVLComCreator<CVLComObject<T>> {
public:
    /// E_OUTOFMEMORY when there is no memory, or T's constructor throws.
    template <class... Arguments>
    static HRESULT CreateInstance(CVLComObject** object, Arguments&&... arguments) noexcept
    {
        return CVLComObject::Create(object, std::forward<Arguments>(arguments)...);
    }

    /// Throws CreateInstance's failure.
    template <class... Arguments>
    static CvlComPtr<CVLComObject> CreateAddRefed(Arguments&&... arguments)
    {
        CVLComObject* object = nullptr;
        throwIfFailed(CreateInstance(&object, std::forward<Arguments>(arguments)...));
        return object;
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override
    {
        return CVLComObjectRootBase::InternalQueryInterface<T>(this, iid, result);
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept override { return this->InternalAddRef(); }

    // Inlined, the deletion makes GCC suspect every later use of another reference to the object.
    [[gnu::noinline]] STDMETHODIMP_(ULONG) Release() noexcept override
    {
        const ULONG count = this->InternalRelease();
        if (count == 0)
            delete this;
        return count;
    }

private:
    friend CVLComCreator<CVLComObject>;

    template <class... Arguments>
    explicit CVLComObject(Arguments&&... arguments) : T(std::forward<Arguments>(arguments)...)
    {}

    ~CVLComObject() { this->PinForDestruction(); }
};

template <class T>
class CVLComPolyObject;

/// T as a part of an outer object, whose count and identity it shares.
template <class T>
class CVLComContainedObject final : public T {
public:
    explicit CVLComContainedObject(IUnknown* outer) : m_outer(outer) {}

    /// An item that the explorer aggregates still answers for interfaces that the explorer's object does not know.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override
    {
        const HRESULT outerAnswer = m_outer->QueryInterface(iid, result);
        if (SUCCEEDED(outerAnswer) || m_outer == CVLComObjectRootBase::Identity<T>(this))
            return outerAnswer;
        return CVLComObjectRootBase::InternalQueryInterface<T>(this, iid, result);
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept override { return m_outer->AddRef(); }
    STDMETHODIMP_(ULONG) Release() noexcept override { return m_outer->Release(); }

private:
    friend CVLComPolyObject<T>;

    // The count of the object that contains this part, which is the outer object's reference on it. It is kept in
    // T's root and falls through T's own step, so that a class that settles something as its count falls settles it
    // also when it is aggregated.
    ULONG addRefOwn() noexcept { return this->InternalAddRef(); }
    ULONG releaseOwn() noexcept { return this->InternalRelease(); }
    void pinOwn() noexcept { this->PinForDestruction(); }

    IUnknown* const m_outer;
};

/// T as an object that may be aggregated. Without an outer object it is its own.
template <class T>
class CVLComPolyObject final : public IUnknown, private CVLComCreator<CVLComPolyObject<T>> {
public:
    /// E_OUTOFMEMORY when there is no memory, or T's constructor throws.
    static HRESULT CreateInstance(IUnknown* outer, CVLComPolyObject** object) noexcept
    {
        return CVLComPolyObject::Create(object, outer);
    }

    /// Throws CreateInstance's failure.
    static CvlComPtr<CVLComPolyObject> CreateAddRefed(IUnknown* outer = nullptr)
    {
        CVLComPolyObject* object = nullptr;
        throwIfFailed(CreateInstance(outer, &object));
        return object;
    }

    CVLComContainedObject<T>& Contained() noexcept { return m_contained; }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override
    {
        if (!result || !CVLComObjectRootBase::IsUnknownID(iid))
            return CVLComObjectRootBase::InternalQueryInterface<T>(&m_contained, iid, result);
        *result = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() noexcept override { return m_contained.addRefOwn(); }

    [[gnu::noinline]] STDMETHODIMP_(ULONG) Release() noexcept override
    {
        const ULONG count = m_contained.releaseOwn();
        if (count == 0)
            delete this;
        return count;
    }

private:
    friend CVLComCreator<CVLComPolyObject>;

    explicit CVLComPolyObject(IUnknown* outer) : m_contained(outer ? outer : this) {}
    ~CVLComPolyObject() { m_contained.pinOwn(); }

    CVLComContainedObject<T> m_contained;
};
