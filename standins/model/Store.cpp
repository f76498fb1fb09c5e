#include "standins/model/Store.h"

#include "standins/model/Calls.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

class Definition : public CVLComObjectRoot, public IovsAttributeDefinition {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovsAttributeDefinition>(); }
    explicit Definition(OvsType type) : m_type(type) {}

    STDMETHODIMP GetType(OvsType* type) noexcept override
    {
        return serve("IovsAttributeDefinition::GetType", [&] { return handOutValue(m_type, type); });
    }

private:
    const OvsType m_type;
    const Open m_open{"attribute definition"};
};

/// The model declares no attributes, so a class takes their types from the object that it was reached through.
class StoreClass : public CVLComObjectRoot, public IovsClass {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovsClass>(); }
    StoreClass(const GUID& id, const GUID& instance) : m_id(id), m_instance(instance) {}

    STDMETHODIMP GetID(GUID* id) noexcept override
    {
        return serve("IovsClass::GetID", [&] { return handOutValue(m_id, id); });
    }

    STDMETHODIMP GetBaseClass(IovsClass** base) noexcept override
    {
        return serve("IovsClass::GetBaseClass", [&] {
            *base = nullptr;
            const auto locked = model();
            const auto found = locked->classes.find(m_id);
            if (found == locked->classes.end() || isNull(found->second.base))
                return S_FALSE;
            if (found->second.base == m_id)
                return handOut(CvlComPtr<IovsClass>(this), base);
            return handOut(CVLComObject<StoreClass>::CreateAddRefed(found->second.base, m_instance), base);
        });
    }

    STDMETHODIMP GetAttributeDefinition(DWORD attribute, IovsAttributeDefinition** definition) noexcept override
    {
        return serve("IovsClass::GetAttributeDefinition",
                     [&] { return handOut(CVLComObject<Definition>::CreateAddRefed(typeOf(attribute)), definition); });
    }

private:
    OvsType typeOf(DWORD attribute) const
    {
        if (attribute == kAttrChildren || attribute == kAttrParents)
            return OvsType::ReferenceArray;
        const auto locked = model();
        const Object* instance = locked->findObject(m_instance);
        if (!instance || !instance->attributes.contains(attribute))
            throw kStoreNotPresent;
        const Value& value = instance->attributes.at(attribute);
        return value.index() == 0 ? std::get<OvsType>(value) : static_cast<OvsType>(value.index());
    }

    const GUID m_id;
    const GUID m_instance;
    const Open m_open{"store class"};
};

class StoreObject : public CVLComObjectRoot, public IovsObject {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovsObject>(); }
    explicit StoreObject(const GUID& id) : m_id(id) {}

    const GUID& id() const { return m_id; }

    STDMETHODIMP GetID(GUID* id) noexcept override
    {
        return serve("IovsObject::GetID", [&] { return handOutValue(m_id, id); });
    }

    STDMETHODIMP GetClass(IovsClass** objectClass) noexcept override
    {
        return with("IovsObject::GetClass", [&](const Object& object) {
            return handOut(CVLComObject<StoreClass>::CreateAddRefed(object.classId, m_id), objectClass);
        });
    }

    STDMETHODIMP GetStorage(IovsStorage** storage) noexcept override
    {
        return with("IovsObject::GetStorage",
                    [&](const Object& object) { return handOut(openStorage(object.machine), storage); });
    }

    STDMETHODIMP IsOfClass(DWORD flags, GUID classId) noexcept override
    {
        return with("IovsObject::IsOfClass", [&](const Object& object) {
            const bool derived = (flags & kOvsIncludeBaseClasses) && model()->isType(object.classId, classId);
            return derived || object.classId == classId ? S_OK : S_FALSE;
        });
    }

    STDMETHODIMP GetInt32(DWORD attribute, LONG* value) noexcept override
    {
        return read<LONG>("IovsObject::GetInt32", attribute, value);
    }

    STDMETHODIMP GetUInt32(DWORD attribute, ULONG* value) noexcept override
    {
        return read<ULONG>("IovsObject::GetUInt32", attribute, value);
    }

    STDMETHODIMP GetDouble(DWORD attribute, double* value) noexcept override
    {
        return read<double>("IovsObject::GetDouble", attribute, value);
    }

    STDMETHODIMP GetString(DWORD attribute, wchar_t** value) noexcept override
    {
        return read<std::wstring>("IovsObject::GetString", attribute, value);
    }

    STDMETHODIMP GetReference(DWORD attribute, IovsObject** value) noexcept override
    {
        return read<Reference>("IovsObject::GetReference", attribute, value);
    }

    STDMETHODIMP GetInt32Array(DWORD attribute, ULONG capacity, LONG* values, ULONG* count) noexcept override
    {
        return readArray<LONG>("IovsObject::GetInt32Array", attribute, capacity, values, count);
    }

    STDMETHODIMP GetUInt32Array(DWORD attribute, ULONG capacity, ULONG* values, ULONG* count) noexcept override
    {
        return readArray<ULONG>("IovsObject::GetUInt32Array", attribute, capacity, values, count);
    }

    STDMETHODIMP GetDoubleArray(DWORD attribute, ULONG capacity, double* values, ULONG* count) noexcept override
    {
        return readArray<double>("IovsObject::GetDoubleArray", attribute, capacity, values, count);
    }

    STDMETHODIMP GetStringArray(DWORD attribute, ULONG capacity, wchar_t** values, ULONG* count) noexcept override
    {
        return readArray<std::wstring>("IovsObject::GetStringArray", attribute, capacity, values, count);
    }

    STDMETHODIMP GetReferenceArray(DWORD attribute, ULONG capacity, IovsObject** values, ULONG* count) noexcept override
    {
        return readArray<Reference>("IovsObject::GetReferenceArray", attribute, capacity, values, count);
    }

    STDMETHODIMP GetGUIDArray(DWORD attribute, ULONG capacity, GUID* values, ULONG* count) noexcept override
    {
        return readArray<GUID>("IovsObject::GetGUIDArray", attribute, capacity, values, count);
    }

    STDMETHODIMP SetString(DWORD attribute, const wchar_t* value) noexcept override
    {
        return write("IovsObject::SetString", [id = m_id, attribute, text = std::wstring(orEmpty(value))](
                                                  Transaction& commit) { commit.set(id, attribute, text); });
    }

    STDMETHODIMP RemoveFromReferenceArray(DWORD attribute, IovsObject* value) noexcept override
    {
        return write("IovsObject::RemoveFromReferenceArray",
                     [id = m_id, attribute, target = idOfObject(value)](Transaction& commit) {
                         commit.removeReference(id, attribute, target);
                     });
    }

private:
    template <class T>
    static T toCaller(const T& value)
    {
        return value;
    }
    static wchar_t* toCaller(const std::wstring& text) { return copyToTaskMemory(text).release(); }
    static IovsObject* toCaller(const Reference& reference) { return openObject(reference.id).detach(); }

    template <class Body>
    HRESULT with(const char* call, Body body) const noexcept
    {
        return serve(call, [&] {
            const auto locked = model();
            const Object* object = locked->findObject(m_id);
            return object ? body(*object) : kStoreNotPresent;
        });
    }

    template <class Stored, class Given>
    HRESULT read(const char* call, DWORD attribute, Given* value) const noexcept
    {
        return with(call, [&](const Object& object) {
            const Stored* stored = object.find<Stored>(attribute);
            if (!stored)
                return kStoreNotPresent;
            *value = toCaller(*stored);
            return S_OK;
        });
    }

    /// An array that the object lacks is an empty one.
    template <class Stored, class Given>
    HRESULT readArray(const char* call, DWORD attribute, ULONG capacity, Given* values, ULONG* count) const noexcept
    {
        return with(call, [&](const Object& object) {
            const auto* stored = object.find<std::vector<Stored>>(attribute);
            const ULONG size = stored ? stored->size() : 0;
            const ULONG written = std::min(size, capacity);
            for (ULONG i = 0; i < written; ++i)
                values[i] = toCaller((*stored)[i]);
            return handOutValue(capacity == 0 ? size : written, count);
        });
    }

    HRESULT write(const char* call, const Write& change) const noexcept
    {
        return with(call, [&](const Object& object) {
            model()->system(object.machine).uncommitted.push_back(change);
            return S_OK;
        });
    }

    const GUID m_id;
    const Open m_open{"store object"};
};

class Storage : public CVLComObjectRoot, public IovsStorage2, public IovsStorageNotify {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovsStorage, IovsStorage2, IovsStorageNotify>(); }
    explicit Storage(std::wstring machine) : m_machine(std::move(machine)) {}

    const std::wstring& machine() const { return m_machine; }

    STDMETHODIMP GetMachineName(wchar_t** name) noexcept override
    {
        return serve("IovsStorage::GetMachineName",
                     [&] { *name = copyToTaskMemory(m_machine.empty() ? L"127.0.0.1" : m_machine).release(); });
    }

    STDMETHODIMP Commit(OvkWord, OvkWord) noexcept override
    {
        return serve("IovsStorage::Commit", [&] {
            Transaction commit(m_machine);
            const auto locked = model();
            for (const Write& write : std::exchange(locked->system(m_machine).uncommitted, {}))
                write(commit);
        });
    }

    STDMETHODIMP Rollback() noexcept override
    {
        return serveRelease("IovsStorage::Rollback", [&] { model()->system(m_machine).uncommitted.clear(); });
    }

    STDMETHODIMP RemoveObject(GUID id, BOOL* removed) noexcept override
    {
        return serve("IovsStorage::RemoveObject", [&] {
            if (!holds(id))
                return kStoreNotPresent;
            model()->system(m_machine).uncommitted.emplace_back([id](Transaction& commit) { commit.erase(id); });
            if (removed)
                *removed = TRUE;
            return S_OK;
        });
    }

    STDMETHODIMP GetObject(GUID id, IovsObject** object) noexcept override
    {
        return serve("IovsStorage::GetObject",
                     [&] { return holds(id) ? handOut(openObject(id), object) : kStoreNotPresent; });
    }

    STDMETHODIMP LookupByGUID(GUID id, IUnknown** found) noexcept override
    {
        return serve("IovsStorage::LookupByGUID", [&] {
            if (model()->classes.contains(id))
                return handOut(CVLComObject<StoreClass>::CreateAddRefed(id, GUID{}), found);
            return holds(id) ? handOut(openObject(id), found) : kStoreNotPresent;
        });
    }

    STDMETHODIMP AdviseObserver(DWORD flags, GUID classId, IovsStorageObserver* observer) noexcept override
    {
        return serve("IovsStorage::AdviseObserver", [&] {
            if (flags != kOvsAdviseByClass || !observer)
                return E_INVALIDARG;
            model()->system(m_machine).storeAdvises.push_back({.classId = classId, .observer = observer});
            return S_OK;
        });
    }

    STDMETHODIMP RemoveObserver(IovsStorageObserver* observer, ULONG count) noexcept override
    {
        return serveRelease("IovsStorageNotify::RemoveObserver", [&] {
            const auto locked = model();
            std::erase_if(locked->system(m_machine).storeAdvises, [&](const StoreAdvise& advise) {
                const bool goes = count > 0 && advise.observer.get() == observer;
                count -= goes ? 1 : 0;
                return goes;
            });
            if (count > 0)
                complain("an observer was removed more often than it was advised");
        });
    }

private:
    bool holds(const GUID& id) const
    {
        const auto locked = model();
        const Object* object = locked->findObject(id);
        return object && object->machine == m_machine;
    }

    const std::wstring m_machine;
    const Open m_open{"storage"};
};

} // namespace

CvlComPtr<IovsStorage> openStorage(std::wstring_view machine) noexcept
{
    return guarded<CvlComPtr<IovsStorage>>(nullptr, [&] {
        const auto locked = model();
        const System* system = locked->findSystem(machine);
        return system ? CVLComObject<Storage>::CreateAddRefed(system->name) : nullptr;
    });
}

CvlComPtr<IovsObject> openObject(const GUID& id) noexcept
{
    return guarded<CvlComPtr<IovsObject>>(
        nullptr, [&] { return model()->findObject(id) ? CVLComObject<StoreObject>::CreateAddRefed(id) : nullptr; });
}

bool machineOfStorage(IUnknown* storage, std::wstring& machine) noexcept
{
    const auto* ours = dynamic_cast<Storage*>(storage);
    if (ours)
        machine = ours->machine();
    return ours != nullptr;
}

GUID idOfObject(IUnknown* object) noexcept
{
    const auto* ours = dynamic_cast<StoreObject*>(object);
    return ours ? ours->id() : GUID{};
}

} // namespace standin
