#include "framework/attributes/NotifyHandler.h"

#include "framework/attributes/AttributeView.h"

class CovAttributeViewNotifyHandler::NotifyAggregateDispatch final : public BaseDispatch {
public:
    explicit NotifyAggregateDispatch(std::vector<Dispatch> parts) noexcept : m_parts(std::move(parts)) {}

    void Execute(CovAttributeView& view) const noexcept override
    {
        for (const Dispatch& part : m_parts)
            part->Execute(view);
    }

private:
    const std::vector<Dispatch> m_parts;
};

class CovAttributeViewNotifyHandler::NotifyRemoveItemDispatch final : public BaseDispatch {
public:
    explicit NotifyRemoveItemDispatch(const GUID& object) noexcept : m_object(object) {}

    void Execute(CovAttributeView& view) const noexcept override { view.OnRemoveItem(m_object); }

private:
    const GUID m_object;
};

class CovAttributeViewNotifyHandler::NotifyItemAttributeChangeDispatch final : public BaseDispatch {
public:
    NotifyItemAttributeChangeDispatch(const GUID& object, std::span<const DWORD> attributes)
        : m_object(object), m_attributes(attributes.begin(), attributes.end())
    {}

    void Execute(CovAttributeView& view) const noexcept override { view.OnItemAttributeChange(m_object, m_attributes); }

private:
    const GUID m_object;
    const std::vector<DWORD> m_attributes;
};

CovAttributeViewNotifyHandler::~CovAttributeViewNotifyHandler()
{
    SetEvent(m_endEvent);
}

CovAttributeViewNotifyHandler::Dispatch CovAttributeViewNotifyHandler::claim(LPARAM posted) noexcept
{
    const ScopedLock lock(m_lock);
    auto entry = m_posted.extract(posted);
    return entry ? std::move(entry.mapped()) : nullptr;
}

void CovAttributeViewNotifyHandler::disconnect() noexcept
{
    const ScopedLock lock(m_lock);
    m_window = nullptr;
    m_posted.clear();
}

STDMETHODIMP CovAttributeViewNotifyHandler::BeginAggregate(OvkWord) noexcept
{
    return guarded([&] {
        const ScopedLock lock(m_lock);
        ++m_openBatches[GetCurrentThreadId()].depth;
    });
}

STDMETHODIMP CovAttributeViewNotifyHandler::EndAggregate(OvkWord) noexcept
{
    return guarded([&] {
        const ScopedLock lock(m_lock);
        const auto batch = m_openBatches.find(GetCurrentThreadId());
        if (batch == m_openBatches.end() || --batch->second.depth > 0)
            return;
        auto parts = std::move(batch->second.parts);
        m_openBatches.erase(batch);
        Deliver(std::make_unique<NotifyAggregateDispatch>(std::move(parts)));
    });
}

STDMETHODIMP CovAttributeViewNotifyHandler::NotifyRemoveItem(OvkWord, GUID object, OvkWord) noexcept
{
    return guarded([&] { Deliver(std::make_unique<NotifyRemoveItemDispatch>(object)); });
}

STDMETHODIMP CovAttributeViewNotifyHandler::NotifyItemAttributeChange(OvkWord, GUID object, ULONG count,
                                                                      const DWORD* attributes) noexcept
{
    return guarded([&] {
        const std::span changed(attributes, attributes ? count : 0);
        Deliver(std::make_unique<NotifyItemAttributeChangeDispatch>(object, changed));
    });
}

void CovAttributeViewNotifyHandler::Deliver(Dispatch dispatch)
{
    const ScopedLock lock(m_lock);
    if (const auto batch = m_openBatches.find(GetCurrentThreadId()); batch != m_openBatches.end()) {
        batch->second.parts.push_back(std::move(dispatch));
    } else if (m_window) {
        const auto posted = reinterpret_cast<LPARAM>(dispatch.get());
        m_posted.emplace(posted, std::move(dispatch));
        if (!PostMessageA(m_window, kDispatchMessage, 0, posted))
            m_posted.erase(posted);
    }
}
