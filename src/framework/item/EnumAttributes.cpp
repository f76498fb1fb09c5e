#include "framework/item/EnumAttributes.h"

#include "support/com/TaskMemory.h"

HRESULT CovpEnumItemUIAttributeOnSTL::create(const std::shared_ptr<const ItemAttributes>& attributes,
                                             IovEnumItemUIAttributes** result) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, result));
        return handOut(CVLComObject<CovpEnumItemUIAttributeOnSTL>::CreateAddRefed(attributes), result);
    });
}

ULONG CovpEnumItemUIAttributeOnSTL::available(ULONG wanted) const noexcept
{
    return std::min<ULONG>(wanted, m_attributes->size() - m_next);
}

STDMETHODIMP CovpEnumItemUIAttributeOnSTL::Next(ULONG count, IovItemUIAttribute** attributes, ULONG* fetched) noexcept
{
    if (count != 0 && !attributes)
        return E_POINTER;
    const ULONG delivered = available(count);
    for (ULONG i = 0; i < delivered; ++i)
        attributes[i] = CvlComPtr<IovItemUIAttribute>::query((*m_attributes)[m_next + i].get()).detach();
    if (fetched)
        *fetched = delivered;
    return Skip(count);
}

STDMETHODIMP CovpEnumItemUIAttributeOnSTL::Skip(ULONG count) noexcept
{
    const ULONG skipped = available(count);
    m_next += skipped;
    return skipped == count ? S_OK : S_FALSE;
}

STDMETHODIMP CovpEnumItemUIAttributeOnSTL::Reset() noexcept
{
    m_next = 0;
    return S_OK;
}

STDMETHODIMP CovpEnumItemUIAttributeOnSTL::Clone(IovEnumItemUIAttributes** clone) noexcept
{
    return create(m_attributes, clone);
}
