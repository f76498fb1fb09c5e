#pragma once

#include "sdk/explorer/Item.h"
#include "support/com/ComObject.h"

#include <memory>
#include <vector>

using ItemAttributes = std::vector<CvlComPtr<IovItemUIAttribute>>;

/// Enumerates an item's attributes. Its clones share the list.
class CovpEnumItemUIAttributeOnSTL : public CVLComObjectRoot, public IovEnumItemUIAttributes {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovEnumItemUIAttributes>(); }

    static HRESULT create(const std::shared_ptr<const ItemAttributes>& attributes,
                          IovEnumItemUIAttributes** result) noexcept;

    explicit CovpEnumItemUIAttributeOnSTL(std::shared_ptr<const ItemAttributes> attributes) noexcept
        : m_attributes(std::move(attributes))
    {}

    STDMETHODIMP Next(ULONG count, IovItemUIAttribute** attributes, ULONG* fetched) noexcept override;
    STDMETHODIMP Skip(ULONG count) noexcept override;
    STDMETHODIMP Reset() noexcept override;
    /// The clone starts at the beginning.
    STDMETHODIMP Clone(IovEnumItemUIAttributes** clone) noexcept override;

private:
    ULONG available(ULONG wanted) const noexcept;

    const std::shared_ptr<const ItemAttributes> m_attributes;
    std::size_t m_next = 0;
};
