#pragma once

#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

/// An enumerator over a standard container whose elements own nothing. It is for one thread at a time.
template <class Interface, class Container>
class CVLComEnumOnSTL : public CVLComObjectRoot, public Interface {
public:
    using Element = typename Container::value_type;

    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }

    /// Starts at the first of `elements`, which the enumerator shares with its clones.
    void Init(Container elements)
    {
        m_elements = std::make_shared<const Container>(std::move(elements));
        m_position = m_elements->begin();
    }

    STDMETHODIMP Next(ULONG count, Element* elements, ULONG* fetched) noexcept override
    {
        if (fetched)
            *fetched = 0;
        if (!elements || (count != 1 && !fetched))
            return E_POINTER;
        if (!m_elements)
            return E_FAIL;

        const auto first = m_position;
        const HRESULT result = Skip(count);
        const Element* end = std::copy(first, m_position, elements);
        if (fetched)
            *fetched = end - elements;
        return result;
    }

    STDMETHODIMP Skip(ULONG count) noexcept override
    {
        if (count > 0 && !m_elements)
            return E_FAIL;
        for (; count > 0; --count, ++m_position) {
            if (m_position == m_elements->end())
                return S_FALSE;
        }
        return S_OK;
    }

    STDMETHODIMP Reset() noexcept override
    {
        if (!m_elements)
            return E_FAIL;
        m_position = m_elements->begin();
        return S_OK;
    }

    STDMETHODIMP Clone(Interface** copy) noexcept override
    {
        if (!copy)
            return E_POINTER;
        *copy = nullptr;
        return guarded([&] {
            auto clone = CVLComObject<CVLComEnumOnSTL>::CreateAddRefed();
            clone->m_elements = m_elements;
            clone->m_position = m_position;
            return handOut(std::move(clone), copy);
        });
    }

private:
    std::shared_ptr<const Container> m_elements;
    typename Container::const_iterator m_position{};
};
