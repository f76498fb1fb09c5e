#include "framework/moniker/EnumVLIM.h"

#include "support/com/Moniker.h"
#include "support/com/TaskMemory.h"

namespace {

/// Copies from the front of `remaining` and drops what it copied, so that a moniker that fails comes again.
HRESULT copyNext(std::span<VLIM>& remaining, ULONG count, VLIM* monikers, ULONG* fetched) noexcept
{
    ULONG copied = 0;
    const HRESULT result = guarded([&] {
        for (; copied < count && !remaining.empty(); ++copied) {
            throwIfFailed(monikers ? CopyVLIM(&monikers[copied], &remaining.front()) : E_POINTER);
            remaining = remaining.subspan(1);
        }
        return copied > 0 ? S_OK : S_FALSE;
    });
    if (fetched)
        *fetched = copied;
    return result;
}

template <class Create>
HRESULT handOutClone(IEnumVLIM** clone, Create create) noexcept
{
    return FAILED(clearOutputs(S_OK, clone)) ? E_POINTER : guarded([&] { return handOut(create(), clone); });
}

} // namespace

void CovpEnumSingleVLIM::Init(const VLIM& moniker)
{
    m_moniker = copyOf(moniker);
}

STDMETHODIMP CovpEnumSingleVLIM::Next(ULONG count, VLIM* monikers, ULONG* fetched) noexcept
{
    std::span<VLIM> remaining(&m_moniker, m_pending ? 1 : 0);
    const HRESULT result = copyNext(remaining, count, monikers, fetched);
    m_pending = !remaining.empty();
    return result;
}

STDMETHODIMP CovpEnumSingleVLIM::Skip(ULONG count) noexcept
{
    return count == 1 && std::exchange(m_pending, false) ? S_OK : S_FALSE;
}

STDMETHODIMP CovpEnumSingleVLIM::Reset() noexcept
{
    m_pending = true;
    return S_OK;
}

STDMETHODIMP CovpEnumSingleVLIM::Clone(IEnumVLIM** clone) noexcept
{
    return handOutClone(clone, [this] { return enumerateMoniker(m_moniker); });
}

CovpEnumVLIMOnArray::~CovpEnumVLIMOnArray()
{
    if (m_owner)
        return;
    switch (m_ownership) {
    case Ownership::Borrowed:
        break;
    case Ownership::TaskMemory:
        std::ranges::destroy(m_array);
        CvlCoTaskMem::Free(m_array.data());
        break;
    case Ownership::RawBlock:
        std::ranges::destroy(m_array);
        operator delete[](m_array.data());
        break;
    case Ownership::ObjectArray:
        delete[] m_array.data();
        break;
    }
}

void CovpEnumVLIMOnArray::Init(VLIM* array, ULONG count, Ownership ownership) noexcept
{
    m_remaining = m_array = {array, count};
    m_ownership = ownership;
}

STDMETHODIMP CovpEnumVLIMOnArray::Next(ULONG count, VLIM* monikers, ULONG* fetched) noexcept
{
    return copyNext(m_remaining, count, monikers, fetched);
}

STDMETHODIMP CovpEnumVLIMOnArray::Skip(ULONG count) noexcept
{
    const ULONG skipped = std::min<ULONG>(count, m_remaining.size());
    m_remaining = m_remaining.subspan(skipped);
    return skipped == count ? S_OK : S_FALSE;
}

STDMETHODIMP CovpEnumVLIMOnArray::Reset() noexcept
{
    m_remaining = m_array;
    return S_OK;
}

STDMETHODIMP CovpEnumVLIMOnArray::Clone(IEnumVLIM** clone) noexcept
{
    return handOutClone(clone, [this] {
        auto copy = CVLComObject<CovpEnumVLIMOnArray>::CreateAddRefed();
        copy->m_owner = this;
        copy->Init(m_array.data(), m_array.size(), m_ownership);
        return copy;
    });
}

CvlComPtr<IEnumVLIM> enumerateMoniker(const VLIM& moniker)
{
    const auto enumerator = CVLComObject<CovpEnumSingleVLIM>::CreateAddRefed();
    enumerator->Init(moniker);
    return enumerator;
}

CvlComPtr<IEnumVLIM> enumerateMonikers(std::vector<VLIM> monikers)
{
    const auto enumerator = CVLComObject<CovpEnumVLIMOnArray>::CreateAddRefed();
    auto array = std::make_unique<VLIM[]>(monikers.size());
    std::ranges::move(monikers, array.get());
    enumerator->Init(array.release(), monikers.size(), CovpEnumVLIMOnArray::Ownership::ObjectArray);
    return enumerator;
}
