#include "surroundings/store/StoreRefs.h"

#include "framework/item/StoreObjects.h"
#include "support/Holders.h"
#include "support/Text.h"
#include "surroundings/driver/Status.h"

namespace {

void setBareCode(tStatus2& status, std::int32_t code) noexcept
{
    if (!status.isError())
        *status.codeWord() = code;
}

bool mayCall(tStatus2& status, const IUnknown* object) noexcept
{
    if (!object)
        setBareCode(status, kStatusMissingObject);
    return !status.isError();
}

/// Runs an operation of the store by the rules that all holders follow.
template <class Interface, class Operation, class... Arguments>
void callStore(tStatus2& status, Interface* object, Operation operation, Arguments... arguments) noexcept
{
    if (mayCall(status, object))
        setStoreResult(status, (object->*operation)(arguments...));
}

} // namespace

void setStoreResult(tStatus2& status, HRESULT result) noexcept
{
    if (FAILED(result))
        setBareCode(status, result == kStoreUnavailable ? kStatusStoreUnavailable : result);
}

GUID tOvsObjectRef::getID(tStatus2& status) const noexcept
{
    GUID id{};
    callStore(status, get(), &IovsObject::GetID, &id);
    return id;
}

CvlComPtr<IovsStorage> tOvsObjectRef::getStorage(tStatus2& status) const noexcept
{
    CvlComPtr<IovsStorage> storage;
    callStore(status, get(), &IovsObject::GetStorage, storage.put());
    return storage;
}

CvlComPtr<IovsClass> tOvsObjectRef::getClass(tStatus2& status) const noexcept
{
    CvlComPtr<IovsClass> objectClass;
    callStore(status, get(), &IovsObject::GetClass, objectClass.put());
    return objectClass;
}

GUID tOvsObjectRef::getClassID(tStatus2& status) const noexcept
{
    return getClassID(getClass(status).get(), status);
}

GUID tOvsObjectRef::getClassID(IovsClass* objectClass, tStatus2& status) noexcept
{
    GUID id{};
    callStore(status, objectClass, &IovsClass::GetID, &id);
    return id;
}

void tOvsObjectRef::getStringAttribute(DWORD attribute, std::wstring& text, tStatus2& status) const
{
    UniqueTaskMemory<wchar_t> stored;
    callStore(status, get(), &IovsObject::GetString, attribute, stored.put());
    if (stored)
        text = stored.get();
}

std::uint32_t tOvsObjectRef::getU32Attribute(DWORD attribute, tStatus2& status) const noexcept
{
    ULONG value = 0;
    callStore(status, get(), &IovsObject::GetUInt32, attribute, &value);
    return value;
}

std::vector<CvlComPtr<IovsObject>> tOvsObjectRef::getReferenceArray(DWORD attribute, tStatus2& status) const noexcept
{
    try {
        if (mayCall(status, get()))
            return readReferenceArray(get(), attribute);
    } catch (const CovsException& failure) {
        setStoreResult(status, failure.result());
    } catch (const std::exception&) {
        setBareCode(status, kStatusOutOfMemory);
    }
    return {};
}

CvlComPtr<IovsObject> tOvsStorageRef::getObject(GUID id, tStatus2& status) const noexcept
{
    CvlComPtr<IovsObject> object;
    callStore(status, get(), &IovsStorage::GetObject, id, object.put());
    return object;
}

CvlComPtr<IUnknown> nStorageUtils::getItemByGUID(const tOvsStorageRef& storage, GUID id, tStatus2& status) noexcept
{
    CvlComPtr<IUnknown> found;
    callStore(status, storage.get(), &IovsStorage::LookupByGUID, id, found.put());
    return found;
}

std::wstring nStorageUtils::getMachineName(const tOvsStorageRef& storage, tStatus2& status)
{
    UniqueTaskMemory<wchar_t> name;
    callStore(status, storage.get(), &IovsStorage::GetMachineName, name.put());
    return std::wstring(orEmpty<wchar_t>(name.get()));
}
