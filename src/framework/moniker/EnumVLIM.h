#pragma once

#include "sdk/explorer/Moniker.h"
#include "support/com/ComObject.h"

#include <vector>

/// Enumerates one moniker, of which it keeps a copy.
class CovpEnumSingleVLIM : public CVLComObjectRoot, public IEnumVLIM {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IEnumVLIM>(); }

    /// Throws for lack of memory.
    void Init(const VLIM& moniker);

    STDMETHODIMP Next(ULONG count, VLIM* monikers, ULONG* fetched) noexcept override;
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    /// The clone starts at the beginning.
    STDMETHODIMP Clone(IEnumVLIM** clone) noexcept override;

private:
    VLIM m_moniker;
    bool m_pending = true;
};

/// Enumerates an array of monikers, which its clones share.
class CovpEnumVLIMOnArray : public CVLComObjectRoot, public IEnumVLIM {
public:
    /// How the array was made, and so how the enumerator frees it.
    enum class Ownership : DWORD {
        Borrowed = 0,
        TaskMemory = 1,
        RawBlock = 2,    ///< from operator new[]
        ObjectArray = 3, ///< from new VLIM[]
    };

    static auto GetInterfaceMap() { return CVLComInterfaceMap<IEnumVLIM>(); }

    ~CovpEnumVLIMOnArray();

    /// Call it once.
    void Init(VLIM* array, ULONG count, Ownership ownership) noexcept;

    /// S_OK as long as it gives at least one moniker.
    STDMETHODIMP Next(ULONG count, VLIM* monikers, ULONG* fetched) noexcept override;
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    /// The clone starts at the beginning.
    STDMETHODIMP Clone(IEnumVLIM** clone) noexcept override;

private:
    CvlComPtr<IUnknown> m_owner; ///< in a clone: the enumerator that keeps the array alive
    std::span<VLIM> m_array;
    std::span<VLIM> m_remaining;
    Ownership m_ownership = Ownership::Borrowed;
};

// Both throw for lack of memory.
CvlComPtr<IEnumVLIM> enumerateMoniker(const VLIM& moniker);
CvlComPtr<IEnumVLIM> enumerateMonikers(std::vector<VLIM> monikers);
