#pragma once

#include "sdk/Platform.h"

/// A reference count for an object of one thread whose life something else governs, such as its window.
/// The derived class supplies IUnknown's operations, normally by forwarding to the Internal ones.
class CvlIUnknown : public IUnknown {
public:
    explicit CvlIUnknown(bool deleteOnLastRelease = false) noexcept : m_deleteOnLastRelease(deleteOnLastRelease) {}
    CvlIUnknown(const CvlIUnknown&) = delete;
    CvlIUnknown& operator=(const CvlIUnknown&) = delete;
    virtual ~CvlIUnknown() = default;

    virtual ULONG InternalAddRef() noexcept { return ++m_count; }

    // Inlined, the deletion makes GCC suspect every object that was not made with new.
    [[gnu::noinline]] virtual ULONG InternalRelease() noexcept
    {
        if (m_count != 1 || !m_deleteOnLastRelease)
            return --m_count;
        delete this;
        return 0;
    }

    virtual HRESULT InternalQueryInterface(REFIID iid, void** result) noexcept
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (iid != iidOf<IUnknown>)
            return E_NOINTERFACE;
        *result = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }

private:
    ULONG m_count = 1;
    const bool m_deleteOnLastRelease;
};
