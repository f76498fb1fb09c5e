#pragma once

#include "support/com/ComPtr.h"

#include <vector>

/// Asks each of `targets` in turn until one answers S_OK. Gives the last answer, or S_FALSE when there is no target.
template <class Targets, class Ask>
HRESULT askUntilOk(const Targets& targets, Ask&& ask)
{
    HRESULT answer = S_FALSE;
    for (const auto& target : targets) {
        answer = ask(target);
        if (answer == S_OK)
            break;
    }
    return answer;
}

/// The extensions that have a say in one interface of an item, in the order in which they are asked.
template <class Interface>
class CovRouter {
public:
    /// An extension that lacks the interface is skipped.
    void routeTo(IUnknown* extension)
    {
        if (auto route = CvlComPtr<Interface>::query(extension))
            m_routes.push_back(std::move(route));
    }

protected:
    ~CovRouter() = default;

    const std::vector<CvlComPtr<Interface>>& routes() const noexcept { return m_routes; }

private:
    std::vector<CvlComPtr<Interface>> m_routes;
};
