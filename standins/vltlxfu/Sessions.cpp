// Sessions, and the reads and writes made in them.

#include "standins/vltlxfu/Driver.h"

#include "standins/model/Store.h"

#include <algorithm>

using namespace standin;

namespace nVLDPAI100 {
namespace {

/// What a session lends out, made when it is first asked for.
struct Session {
    CvlComPtr<IovsStorage> storage;
    std::uint32_t configHandle = 0;
};

using Writes = std::vector<Write>;

Handle& sessionOf(const LockedModel& locked, iStorageSession* session)
{
    return handleOf(locked, toHandle(session), kDriverSession);
}

template <class Body>
auto readObject(const char* call, tReader* reader, const GUID& id, tStatus2& status, Body body)
{
    return driverCall(call, status, [&] {
        const auto locked = model();
        return body(driverObjectOf(locked, handleOf(locked, toHandle(reader), kReadOperation).machine, id));
    });
}

/// `check` throws what the driver has against the write, which is otherwise kept for save().
template <class Check>
void writeObject(const char* call, tWriter* writer, const GUID& id, tStatus2& status, Check check, const Write& write)
{
    driverCall(call, status, [&] {
        const auto locked = model();
        const Handle& operation = handleOf(locked, toHandle(writer), kWriteOperation);
        check(driverObjectOf(locked, operation.machine, id));
        stateOf<Writes>(operation).push_back(write);
    });
}

template <class Predicate>
std::vector<GUID> objectsWhere(const std::wstring& machine, Predicate matches)
{
    std::vector<GUID> ids;
    for (const auto locked = model(); const auto& [id, object] : locked->objects) {
        if (object.machine == machine && matches(object))
            ids.push_back(id);
    }
    return ids;
}

std::vector<GUID> dependantsOf(const Object& used)
{
    return objectsWhere(used.machine,
                        [&](const Object& user) { return std::ranges::count(user.driver.uses, used.id) > 0; });
}

void breakDependants(Transaction& save, const GUID& id)
{
    const auto locked = model();
    for (const GUID& dependant : dependantsOf(locked->object(id))) {
        DriverFacts& facts = locked->object(dependant).driver;
        facts.invalid = true;
        std::erase(facts.uses, id);
        save.touch(dependant, kAttrState);
    }
}

void refuseIfOff(const Object& object, std::initializer_list<tAttributeID> permissions)
{
    for (const tAttributeID permission : permissions) {
        if (object.driver.properties.contains(permission) && object.driver.properties.at(permission) == 0)
            throw kErrorProtected;
    }
}

/// Tasks and channels share their names; scales have their own.
void checkNewName(const Object& renamed, const std::wstring& name)
{
    if (name.empty() || name.find_first_of(L"\\/:*?\"<>|,") != std::wstring::npos)
        throw kErrorIllegalName;
    const auto group = [](const Object& object) {
        return object.driver.storageClass == kStorageChannel ? kStorageTask : object.driver.storageClass;
    };
    const auto clashes = [&](const Object& other) {
        return other.id != renamed.id && group(other) == group(renamed) && equalsNoCase(other.name(), name);
    };
    if (!objectsWhere(renamed.machine, clashes).empty())
        throw kErrorNameInUse;
}

} // namespace

iStorageSession* getSession(const wchar_t* machine, tStatus2& status)
{
    return driverCall("getSession", status, [&] {
        const auto locked = model();
        const System& system = reachableSystem(locked, orEmpty(machine));
        return fromHandle<iStorageSession>(
            locked->openHandle(kDriverSession, system.name, std::make_shared<Session>()));
    });
}

void releaseSession(iStorageSession* session, tStatus2& status)
{
    if (const auto locked = model(); !status.isError() && locked->handles.contains(toHandle(session)))
        locked->handles.erase(std::uint32_t{stateOf<Session>(sessionOf(locked, session)).configHandle});
    closeHandle("releaseSession", toHandle(session), kDriverSession, status);
}

std::uint32_t getMHWConfigHandleForSession(iStorageSession* session, tStatus2& status)
{
    return driverCall("getMHWConfigHandleForSession", status, [&] {
        const auto locked = model();
        const Handle& handle = sessionOf(locked, session);
        auto& configHandle = stateOf<Session>(handle).configHandle;
        if (configHandle == 0)
            configHandle = locked->openHandle(kConfigHandle, handle.machine);
        return configHandle;
    });
}

IovsStorage* getIovStoragePtrForSession(iStorageSession* session, tStatus2& status)
{
    return driverCall("getIovStoragePtrForSession", status, [&] {
        const auto locked = model();
        const Handle& handle = sessionOf(locked, session);
        auto& storage = stateOf<Session>(handle).storage;
        if (!storage)
            storage = openStorage(handle.machine);
        return storage.get();
    });
}

void translateGUIBlobIDToObjectIDForSession(iStorageSession* session, const tSSRawGUID& blob, tSSRawGUID* object,
                                            tStatus2& status)
{
    driverCall("translateGUIBlobIDToObjectIDForSession", status, [&] {
        const auto locked = model();
        const std::wstring& machine = sessionOf(locked, session).machine;
        const Object* shown = locked->findObject(blob);
        *object = driverObjectOf(locked, machine, shown ? shown->twin : GUID{}).id;
    });
}

tSSRawGUID getGUIBlobIDForSession(iStorageSession* session, tStorageClass storageClass, const wchar_t* name,
                                  tStatus2& status)
{
    return driverCall("getGUIBlobIDForSession", status, [&] {
        const auto locked = model();
        const auto found = objectsWhere(sessionOf(locked, session).machine, [&](const Object& object) {
            return object.driver.storageClass == storageClass && object.name() == orEmpty(name);
        });
        return found.empty() ? GUID{} : locked->object(found.front()).twin;
    });
}

tReader* beginReadOperation(iStorageSession* session, tStatus2& status)
{
    return driverCall("beginReadOperation", status, [&] {
        const auto locked = model();
        return fromHandle<tReader>(locked->openHandle(kReadOperation, sessionOf(locked, session).machine));
    });
}

void endReadOperation(tReader* reader, tStatus2& status)
{
    closeHandle("endReadOperation", toHandle(reader), kReadOperation, status);
}

tStorageClass getStorageClassForObject(tReader* reader, const tSSRawGUID& object, tStatus2& status)
{
    return readObject("getStorageClassForObject", reader, object, status,
                      [](const Object& read) { return read.driver.storageClass; });
}

tSSRawGUID getClassIDForObject(tReader* reader, const tSSRawGUID& object, tStatus2& status)
{
    return readObject("getClassIDForObject", reader, object, status, [](const Object& read) { return read.classId; });
}

void getObjectChildren(tReader* reader, const tSSRawGUID& object, iItemAdder<tSSRawGUID>& children, tStatus2& status)
{
    readObject("getObjectChildren", reader, object, status, [&](const Object& read) {
        for (const GUID& child : read.driver.children)
            children.add(child, status);
    });
}

void appendDependentObjects(tReader* reader, const tSSRawGUID& object, tStorageClass dependantClass,
                            iItemAdder<tSSRawGUID>& dependants, tStatus2& status)
{
    readObject("appendDependentObjects", reader, object, status, [&](const Object& read) {
        for (const GUID& dependant : dependantsOf(read)) {
            if (model()->object(dependant).driver.storageClass == dependantClass)
                dependants.add(dependant, status);
        }
    });
}

void getObjectName(tReader* reader, const tSSRawGUID& object, tTextAdder& name, tStatus2& status)
{
    readObject("getObjectName", reader, object, status,
               [&](const Object& read) { name.add(read.name().c_str(), status); });
}

std::uint32_t getObjectU32Property(tReader* reader, const tSSRawGUID& object, tAttributeID property, tStatus2& status)
{
    return readObject("getObjectU32Property", reader, object, status, [&](const Object& read) {
        return read.driver.properties.contains(property) ? read.driver.properties.at(property) : 1;
    });
}

std::uint64_t getLastChangeNumber(tReader* reader, tStatus2& status)
{
    return driverCall("getLastChangeNumber", status, [&] {
        const auto locked = model();
        return locked->system(handleOf(locked, toHandle(reader), kReadOperation).machine).changeNumber;
    });
}

std::int32_t isObjectInInvalidState(tReader* reader, const tSSRawGUID& object, tStatus2& reason, tStatus2& status)
{
    return readObject("isObjectInInvalidState", reader, object, status, [&](const Object& read) {
        if (read.driver.invalid)
            report(reason, kErrorNoSuchObject, "isObjectInInvalidState");
        return read.driver.invalid ? 1 : 0;
    });
}

tWriter* beginWriteOperation(iStorageSession* session, tStatus2& status)
{
    return driverCall("beginWriteOperation", status, [&] {
        const auto locked = model();
        const std::wstring& machine = sessionOf(locked, session).machine;
        return fromHandle<tWriter>(locked->openHandle(kWriteOperation, machine, std::make_shared<Writes>()));
    });
}

void endWriteOperation(tWriter* writer, tStatus2& status)
{
    closeHandle("endWriteOperation", toHandle(writer), kWriteOperation, status);
}

/// Dependants that are not fixed lose the object, and with it their validity.
void setObjectName(tWriter* writer, const tSSRawGUID& object, const wchar_t* name, std::uint32_t fixDependants,
                   tStatus2& status)
{
    const std::wstring newName(orEmpty(name));
    const auto check = [&](const Object& renamed) {
        refuseIfOff(renamed, {kTaskRenamable, kChannelRenamable, kScaleRenamable});
        checkNewName(renamed, newName);
    };
    writeObject("setObjectName", writer, object, status, check, [=](Transaction& save) {
        if (fixDependants == 0)
            breakDependants(save, object);
        save.rename(object, newName);
    });
}

void deleteObject(tWriter* writer, const tSSRawGUID& object, std::uint32_t, tStatus2& status)
{
    const auto check = [](const Object& deleted) {
        refuseIfOff(deleted, {kTaskDeletable, kChannelDeletable, kScaleDeletable});
    };
    writeObject("deleteObject", writer, object, status, check, [=](Transaction& save) {
        breakDependants(save, object);
        save.remove(object);
    });
}

void save(tWriter* writer, tStatus2& status)
{
    driverCall("save", status, [&] {
        const std::wstring machine = handleOf(model(), toHandle(writer), kWriteOperation).machine;
        Transaction transaction(machine);
        const auto locked = model();
        for (const Write& write : std::exchange(stateOf<Writes>(locked->handles.at(toHandle(writer))), {}))
            write(transaction);
    });
}

void nStorageSessionHelpers::reassignDeviceNames(iStorageSession* session, tStatus2& status)
{
    driverCall("reassignDeviceNames", status, [&] {
        const std::wstring machine = sessionOf(model(), session).machine;
        Transaction transaction(machine);
        const auto locked = model();
        for (int number = 0; const GUID& device : locked->system(machine).devices)
            transaction.rename(device, L"Dev" + std::to_wstring(++number));
    });
}

} // namespace nVLDPAI100
