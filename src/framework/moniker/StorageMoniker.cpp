#include "framework/moniker/StorageMoniker.h"

#include "framework/moniker/Monikers.h"
#include "support/Guids.h"
#include "support/com/TaskMemory.h"

namespace {

/// The ids of the object's class and of its base classes, most derived first.
std::vector<GUID> readClassChain(IovsObject& object)
{
    CvlComPtr<IovsClass> current;
    throwIfFailed(object.GetClass(current.put()));

    std::vector<GUID> chain;
    while (current) {
        throwIfFailed(current->GetID(&chain.emplace_back()));

        // The root class either has no base or gives itself.
        CvlComPtr<IovsClass> base;
        if (throwIfFailed(current->GetBaseClass(base.put())) != S_OK || isSameObject(base.get(), current.get()))
            break;
        current = std::move(base);
    }
    return chain;
}

/// Throws only for lack of memory, which must not make a remote object pass for a local one.
UniqueTaskMemory<wchar_t> readMachineName(IovsObject& object)
{
    CvlComPtr<IovsStorage> storage;
    UniqueTaskMemory<wchar_t> name;
    if (SUCCEEDED(object.GetStorage(storage.put())) && storage && storage->GetMachineName(name.put()) == E_OUTOFMEMORY)
        throw std::bad_alloc();
    return name;
}

} // namespace

std::wstring GetObjectMachineName(IovsObject* object)
{
    if (!object)
        return {};
    return guarded(std::wstring(), [&] { return std::wstring(orEmpty(readMachineName(*object).get())); });
}

HRESULT FillVLIMFromStorageObject(VLIM* target, IovsObject* object)
{
    if (!target)
        return E_POINTER;
    if (!isNull(target->kind))
        return S_OK;
    target->kind = kKindStorageObject;
    if (!object)
        return S_OK;

    throwIfFailed(object->GetID(&target->objectId));
    if (const auto classes = readClassChain(*object); !classes.empty())
        throwIfFailed(setMonikerPath(*target, classes));
    if (!target->machine)
        throwIfFailed(SetLocalOrRemoteMachine(readMachineName(*object).get(), target));
    return S_OK;
}

HRESULT FillVLIMFromSession(VLIM* target, IovsStorage* session, GUID objectId)
{
    if (!target || !session)
        return E_POINTER;
    CvlComPtr<IovsObject> object;
    const HRESULT result = session->GetObject(objectId, object.put());
    if (SUCCEEDED(result))
        FillVLIMFromStorageObject(target, object.get());
    return result;
}
