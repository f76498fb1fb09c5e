// Device classes, and the in-memory objects of a configuration-UI session.

#include "standins/vltlxfu/Driver.h"

#include <algorithm>

using namespace standin;

namespace nVLDPAI100 {
namespace {

struct Draft {
    GUID deviceClass{};
    bool simulated = false;
    std::wstring name;
    std::map<tAttributeID, ULONG> properties;
};

struct ConfigUISession {
    bool forInMemoryWork = false;
    std::map<GUID, Draft, GUIDLess> drafts;
};

auto& draftsOf(const LockedModel& locked, std::uint32_t uiSession)
{
    auto& session = stateOf<ConfigUISession>(handleOf(locked, uiSession, kConfigUISession));
    if (!session.forInMemoryWork) {
        complain("in-memory work in a session that was not opened for it");
        throw kErrorBadHandle;
    }
    return session.drafts;
}

Draft& draftOf(const LockedModel& locked, std::uint32_t uiSession, const GUID& id)
{
    auto& drafts = draftsOf(locked, uiSession);
    if (!drafts.contains(id))
        throw kErrorNoSuchObject;
    return drafts.at(id);
}

std::wstring unusedDeviceName(const LockedModel& locked, const std::wstring& machine)
{
    for (int number = 1;; ++number) {
        std::wstring name = L"SimDev" + std::to_wstring(number);
        const auto isSoNamed = [&](const GUID& device) { return locked->object(device).name() == name; };
        if (std::ranges::none_of(locked->system(machine).devices, isSoNamed))
            return name;
    }
}

/// An attribute that the class lacks reads as zero or empty.
template <class T>
T classAttribute(const char* call, const wchar_t* machine, const GUID& deviceClass, tAttributeID attribute,
                 tStatus2& status)
{
    return driverCall(call, status, [&] {
        const auto locked = model();
        if (!locked->findSystem(orEmpty(machine)))
            throw kErrorUnreachable;
        if (!locked->classes.contains(deviceClass))
            throw kErrorNoSuchObject;
        const Value* value = locked->findClassAttribute(deviceClass, attribute);
        return value ? std::get<T>(*value) : T{};
    });
}

} // namespace

std::uint32_t getConfigUISession(const wchar_t* machine, std::uint32_t forInMemoryWork, tStatus2& status)
{
    return driverCall("getConfigUISession", status, [&] {
        const auto locked = model();
        const auto session = std::make_shared<ConfigUISession>();
        session->forInMemoryWork = forInMemoryWork != 0;
        return locked->openHandle(kConfigUISession, reachableSystem(locked, orEmpty(machine)).name, session);
    });
}

void releaseConfigUISession(std::uint32_t uiSession, tStatus2& status)
{
    closeHandle("releaseConfigUISession", uiSession, kConfigUISession, status);
}

void getMatchingGUIDFromInMemoryStorage(std::uint32_t uiSession, const tSSRawGUID& stored, tSSRawGUID* inMemory,
                                        tStatus2& status)
{
    driverCall("getMatchingGUIDFromInMemoryStorage", status, [&] {
        const auto locked = model();
        draftsOf(locked, uiSession);
        *inMemory = inMemoryIdOf(driverObjectOf(locked, locked->handles.at(uiSession).machine, stored).id);
    });
}

void createNewObjectForInMemoryStorageSession(std::uint32_t uiSession, const tSSRawGUID& deviceClass, const tSSRawGUID&,
                                              tStorageClass storageClass, bool simulated, OvkWord, tSSRawGUID* inMemory,
                                              tStatus2& status)
{
    driverCall("createNewObjectForInMemoryStorageSession", status, [&] {
        const auto locked = model();
        auto& drafts = draftsOf(locked, uiSession);
        if (!locked->classes.contains(deviceClass))
            throw kErrorNoSuchObject;
        const auto* own = std::get_if<LONG>(locked->findClassAttribute(deviceClass, kClassAttrStorageClass));
        if (!own || static_cast<tStorageClass>(*own) != storageClass)
            throw kErrorWrongStorageClass;
        *inMemory = newId();
        drafts[*inMemory] = {.deviceClass = deviceClass,
                             .simulated = simulated,
                             .name = unusedDeviceName(locked, locked->handles.at(uiSession).machine),
                             .properties = {}};
    });
}

void setInMemoryStorageAttributeU32(std::uint32_t uiSession, const tSSRawGUID& inMemory, tAttributeID attribute,
                                    std::uint32_t value, tStatus2& status)
{
    driverCall("setInMemoryStorageAttributeU32", status,
               [&] { draftOf(model(), uiSession, inMemory).properties[attribute] = value; });
}

void setDefaultNameForPXIDevice(std::uint32_t uiSession, const tSSRawGUID& inMemory, std::int32_t chassis,
                                std::int32_t slot, tStatus2& status)
{
    driverCall("setDefaultNameForPXIDevice", status,
               [&] { draftOf(model(), uiSession, inMemory).name = widen(formatText("PXI%dSlot%d", chassis, slot)); });
}

void saveObjectInSourceStorage(std::uint32_t uiSession, const tSSRawGUID& inMemory, tSSRawGUID* stored,
                               tStatus2& status)
{
    driverCall("saveObjectInSourceStorage", status, [&] {
        const Draft draft = draftOf(model(), uiSession, inMemory);
        const std::wstring machine = model()->handles.at(uiSession).machine;
        *stored = addDevice(draft.deviceClass, draft.name, {}, machine, draft.simulated);
        model()->object(*stored).driver.properties = draft.properties;
    });
}

std::uint32_t getSDCClassAttributeBool(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                       tStatus2& status)
{
    return classAttribute<ULONG>("getSDCClassAttributeBool", machine, deviceClass, attribute, status);
}

std::int32_t getSDCClassAttributeI32(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                     tStatus2& status)
{
    return classAttribute<LONG>("getSDCClassAttributeI32", machine, deviceClass, attribute, status);
}

std::uint32_t getSDCClassAttributeU32(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                      tStatus2& status)
{
    return classAttribute<ULONG>("getSDCClassAttributeU32", machine, deviceClass, attribute, status);
}

void getSDCClassAttributeString(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                tTextAdder& value, tStatus2& status)
{
    const auto text =
        classAttribute<std::wstring>("getSDCClassAttributeString", machine, deviceClass, attribute, status);
    if (!status.isError())
        value.add(text.c_str(), status);
}

void getSDCClassAttribute1DString(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                  tTextAdder& values, tStatus2& status)
{
    using Texts = std::vector<std::wstring>;
    for (const auto& text :
         classAttribute<Texts>("getSDCClassAttribute1DString", machine, deviceClass, attribute, status))
        values.add(text.c_str(), status);
}

void getSDCClassAttribute1DBool(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                iItemAdder<unsigned long>& values, tStatus2& status)
{
    using Flags = std::vector<ULONG>;
    for (const ULONG flag :
         classAttribute<Flags>("getSDCClassAttribute1DBool", machine, deviceClass, attribute, status))
        values.add(flag, status);
}

std::uint32_t getSDCClassIsType(const wchar_t*, const tSSRawGUID& deviceClass, const tSSRawGUID& base, tStatus2& status)
{
    return driverCall("getSDCClassIsType", status, [&] { return model()->isType(deviceClass, base); });
}

std::uint32_t isTelvoVersionCompatible(const wchar_t* machine, tStatus2& status)
{
    return driverCall("isTelvoVersionCompatible", status, [&] {
        const auto locked = model();
        const System* system = locked->findSystem(orEmpty(machine));
        if (!system)
            throw kErrorUnreachable;
        return system->driverCompatible;
    });
}

void deviceReset(const tSSRawGUID& device, const char* machine, tStatus2& status)
{
    driverCall("deviceReset", status, [&] {
        const auto locked = model();
        driverObjectOf(locked, reachableSystem(locked, widen(orEmpty(machine))).name, device);
    });
}

} // namespace nVLDPAI100
