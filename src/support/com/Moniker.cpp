#include "support/com/Moniker.h"

#include "support/com/TaskMemory.h"

HRESULT CopyVLIM(VLIM* target, const VLIM* source) noexcept
{
    if (!target || !source)
        return E_POINTER;
    if (target == source)
        return S_OK;

    target->objectId = source->objectId;
    target->qualifier = source->qualifier;
    target->kind = source->kind;
    const HRESULT nameResult = target->SetMachineName(source->machine);
    const HRESULT pathResult = setMonikerPath(*target, source->Path());
    return FAILED(nameResult) ? nameResult : pathResult;
}

VLIM copyOf(const VLIM& source)
{
    VLIM copy;
    throwIfFailed(CopyVLIM(&copy, &source));
    return copy;
}

VLIM makeMoniker(const wchar_t* machine, const GUID& objectId, const GUID& kind)
{
    VLIM moniker;
    moniker.objectId = objectId;
    moniker.kind = kind;
    throwIfFailed(moniker.SetMachineName(machine));
    return moniker;
}

HRESULT setMonikerPath(VLIM& moniker, std::span<const GUID> path) noexcept
{
    const UniqueTaskMemory<GUID> oldPath(std::exchange(moniker.path, nullptr));
    moniker.pathCount = 0;
    return guarded([&] {
        if (!path.empty())
            moniker.path = copyToTaskMemory(path).release();
        moniker.pathCount = path.size();
    });
}
