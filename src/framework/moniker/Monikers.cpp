#include "framework/moniker/Monikers.h"

#include "support/Guids.h"
#include "support/com/TaskMemory.h"

namespace {

/// A real-time target that is reached through this machine.
constexpr std::wstring_view kRealTimeViaLoopback = L"127.0.0.1::RT::";

template <class T, class Less = std::less<>>
int compare(const T& a, const T& b, Less less = {}) noexcept
{
    return less(a, b) ? -1 : static_cast<int>(less(b, a));
}

std::wstring textUnlessNull(const GUID& guid)
{
    return isNull(guid) ? std::wstring() : GUIDToString(guid);
}

} // namespace

int CompareVLIM(const VLIM& a, const VLIM& b) noexcept
{
    if (const int order = compare(a.kind, b.kind, GUIDLess()))
        return order;
    if (const int order = compare(a.objectId, b.objectId, GUIDLess()))
        return order;
    if (const int order = compare(orEmpty(a.machine), orEmpty(b.machine)))
        return order;
    return compare(a.qualifier, b.qualifier);
}

bool isLocalMachine(std::wstring_view name) noexcept
{
    const auto contains = [name](std::wstring_view part) { return name.find(part) != std::wstring_view::npos; };
    return name.empty() || (contains(kLoopbackAddress) && !contains(kRealTimeViaLoopback));
}

HRESULT SetLocalOrRemoteMachine(const wchar_t* name, VLIM* target) noexcept
{
    if (!target)
        return E_POINTER;
    return isLocalMachine(orEmpty(name)) ? S_OK : target->SetMachineName(name);
}

std::wstring FormatVLIMText(const VLIM& moniker)
{
    std::wstring text = L"VLIM::" + std::to_wstring(sizeof(VLIM));
    const auto addField = [&text](std::wstring_view field) { text.append(L"~~").append(field); };

    addField(orEmpty(moniker.machine));
    addField(textUnlessNull(moniker.objectId));
    addField(moniker.qualifier != 0 ? std::to_wstring(moniker.qualifier) : std::wstring());
    addField(textUnlessNull(moniker.kind));
    for (const GUID& step : moniker.Path())
        addField(GUIDToString(step));
    return text;
}

HRESULT GuidToCoTaskString(const GUID* guid, wchar_t** text) noexcept
{
    if (!guid || !text)
        return E_POINTER;
    *text = nullptr;
    return guarded([&] { *text = copyToTaskMemory(GUIDToString(*guid)).release(); });
}
