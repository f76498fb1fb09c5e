#include "standins/model/Model.h"

#include "support/Text.h"

#include <algorithm>
#include <atomic>

namespace standin {
namespace {

// Ids must not sort in the order of their creation, or tests could come to rely on that.
constexpr unsigned long kIdScrambler = 0x9E3779B1;
constexpr unsigned long kIdUnscrambler = 0x0E8B2F51;
static_assert(kIdScrambler * kIdUnscrambler == 1);

Brindle::CvlCS g_lock;

// Never destroyed: it may hold objects of DLLs that are gone by the time the process ends.
Model* const g_model PT_GUARDED_BY(g_lock) = new Model;

std::atomic<unsigned long> g_idCount;

std::wstring systemKey(std::wstring_view machine)
{
    std::wstring key(machine);
    CharUpperBuffW(key.data(), key.size());
    return key == L"LOCALHOST" || key == L"127.0.0.1" ? L"" : key;
}

struct StandardClass {
    GUID id;
    GUID base;
    const wchar_t* name;
    tStorageClass storageClass = kStorageNone;
};

constexpr StandardClass kStandardClasses[] = {
    {kClassConfigurationObject, {}, L"Configuration object"},
    {kClassContainer, {}, L"Container"},
    {kClassDriverChannel, {}, L"Driver channel", kStorageChannel},
    {kClassDriverTask, {}, L"Driver task", kStorageTask},
    {kClassChannel, {}, L"Channel"},
    {kClassTask, {}, L"Task"},
    {kClassScale, kClassConfigurationObject, L"Scale", kStorageScale},
    {kClassTEDSSensor, kClassConfigurationObject, L"TEDS sensor"},
    {kClassChannelFolder, kClassContainer, L"Channel folder"},
    {kClassTaskFolder, kClassContainer, L"Task folder"},
    {kClassScaleFolder, kClassContainer, L"Scale folder"},
    {kClassRTZELQChassis, {}, L"Real-time ZELQ chassis"},
    {kClassDevice, kClassContainer, L"Device", kStorageDevice},
    {kClassAccessory, kClassDevice, L"Accessory", kStorageModule},
    {kClassFlaggedAccessory, kClassAccessory, L"Flagged accessory"},
    {kClassZELQChassis, kClassDevice, L"ZELQ chassis", kStorageZELQChassis},
    {kClassCarriedDevice, kClassDevice, L"Carried device"},
    {kClassZELQModule, kClassDevice, L"ZELQ module", kStorageModule},
    {kClassFerrow, kClassDevice, L"Ferrow device", kStorageFerrow},
    {kClassFerrowBank, kClassDevice, L"Ferrow bank", kStorageModule},
    {kClassKTRAChassis, kClassDevice, L"KTRA chassis", kStorageKTRAChassis},
    {kClassKTRAModule, kClassDevice, L"KTRA module", kStorageModule},
    {kClassWQCCarrier, kClassDevice, L"WQC carrier", kStorageWQCCarrier},
    {kClassWQCModule, kClassDevice, L"WQC module", kStorageModule},
    {kClassTEDSCarrier, kClassDevice, L"TEDS carrier", kStorageTEDSCarrier},
    {kClassStandaloneDevice, kClassDevice, L"Standalone device"},
    {kClassRelayonDevice, kClassDevice, L"Relayon device", kStorageRelayonDevice},
};

} // namespace

LockedModel::LockedModel() noexcept : m_lock(g_lock), m_model(g_model) {}

Object* Model::findObject(const GUID& id)
{
    const auto found = objects.find(id);
    return found == objects.end() ? nullptr : &found->second;
}

System* Model::findSystem(std::wstring_view machine)
{
    const auto found = systems.find(systemKey(machine));
    return found == systems.end() ? nullptr : &found->second;
}

const Value* Model::findClassAttribute(GUID classId, tAttributeID attribute) const
{
    for (const GUID& id : lineage(classId)) {
        const auto& attributes = classes.at(id).attributes;
        if (const auto found = attributes.find(attribute); found != attributes.end())
            return &found->second;
    }
    return nullptr;
}

Handle* Model::findHandle(std::uint32_t handle, std::string_view kind)
{
    const auto found = handles.find(handle);
    if (found != handles.end() && found->second.kind == kind)
        return &found->second;
    if (handle != 0)
        complain("not an open " + std::string(kind) + ": " + std::to_string(handle));
    return nullptr;
}

Object& Model::driverObject(const GUID& id)
{
    Object& given = object(id);
    return given.driver.storageClass == kStorageNone && !isNull(given.twin) ? object(given.twin) : given;
}

std::vector<GUID> Model::lineage(GUID classId) const
{
    std::vector<GUID> ids;
    while (classes.contains(classId) && std::ranges::find(ids, classId) == ids.end()) {
        ids.push_back(classId);
        classId = classes.at(classId).base;
    }
    return ids;
}

bool Model::isType(const GUID& classId, const GUID& type) const
{
    const auto ids = lineage(classId);
    return std::ranges::find(ids, type) != ids.end();
}

std::uint32_t Model::openHandle(const char* kind, const std::wstring& machine, std::shared_ptr<void> state)
{
    // Never reused, not even after a reset, so that a stale handle is always noticed.
    static std::uint32_t lastHandle = 5000;
    handles.try_emplace(++lastHandle, kind, machine).first->second.state = std::move(state);
    return lastHandle;
}

void resetModel()
{
    // Observers that a failed test left behind may belong to a DLL that has been unloaded since.
    for (const auto locked = model(); auto& [name, system] : locked->systems) {
        for (StoreAdvise& advise : system.storeAdvises)
            static_cast<void>(advise.observer.detach());
        for (RemoteAdvise& advise : system.remoteObservers)
            static_cast<void>(advise.observer.detach());
    }
    for (const auto locked = model(); FrameworkAdvise & advise : locked->frameworkObservers)
        static_cast<void>(advise.observer.detach());
    {
        const ScopedLock lock(g_lock);
        *g_model = {};
        g_idCount = 0;
        for (const StandardClass& row : kStandardClasses) {
            Class& added = g_model->classes[row.id] = {.base = row.base, .name = row.name, .attributes = {}};
            if (row.storageClass != kStorageNone)
                added.attributes[kClassAttrStorageClass] = static_cast<LONG>(row.storageClass);
        }
    }
    addSystem(L"");
}

std::size_t CreationOrder::operator()(const GUID& id) const noexcept
{
    return id.Data1 * kIdUnscrambler;
}

GUID newId()
{
    GUID id = "{00000000-7E1F-4A0B-9C2D-5A4E0D1B6F38}"_guid;
    id.Data1 = ++g_idCount * kIdScrambler;
    return id;
}

GUID addClass(const GUID& base, const std::wstring& name, std::map<tAttributeID, Value> attributes)
{
    const GUID id = newId();
    model()->classes[id] = {.base = base, .name = name, .attributes = std::move(attributes)};
    return id;
}

void addSystem(const std::wstring& address, const std::wstring& osText)
{
    const std::wstring key = systemKey(address);
    Transaction transaction(key);
    const auto locked = model();
    System& system = locked->systems[key];
    system.name = key;
    system.osText = osText;
    system.taskFolder = transaction.add(kClassTaskFolder, L"Tasks");
    system.channelFolder = transaction.add(kClassChannelFolder, L"Channels");
    system.scaleFolder = transaction.add(kClassScaleFolder, L"Scales");
}

void addDependency(const GUID& user, const GUID& used)
{
    const auto locked = model();
    locked->driverObject(user).driver.uses.push_back(locked->driverObject(used).id);
}

} // namespace standin
