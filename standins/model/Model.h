#pragma once

// The one world behind all the stand-ins: systems, their stored objects, and the classes of those objects.
// Reading or writing through model() tells nobody; a Transaction also tells the observers.

#include "sdk/driver/Catalogue.h"
#include "sdk/explorer/Store.h"
#include "sdk/explorer/Systems.h"
#include "standins/model/Ledger.h"
#include "support/Guids.h"
#include "support/Lock.h"
#include "support/com/ComPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <variant>

namespace standin {

struct Reference {
    GUID id{}; ///< GUID_NULL refers to nothing
    bool operator==(const Reference&) const = default;
};
using References = std::vector<Reference>;

/// An attribute's value. The alternatives stand in the order of OvsType; the first has a type and no value.
using Value =
    std::variant<OvsType, LONG, ULONG, double, std::wstring, Reference, GUID, std::monostate, std::vector<LONG>,
                 std::vector<ULONG>, std::vector<double>, std::vector<std::wstring>, References, std::vector<GUID>>;

/// A value in a device's property bag.
using Property = std::variant<bool, LONG, ULONG, double, GUID, std::wstring>;

struct Class {
    GUID base{};
    std::wstring name;
    /// The driver's catalogue entry. A class inherits what it lacks; a Boolean is a ULONG.
    std::map<tAttributeID, Value> attributes;
};

struct ReportLine {
    std::wstring property;
    std::wstring value;
    tAttributeID attribute = 0;
    bool operator==(const ReportLine&) const = default;
};

/// What only the driver knows of an object.
struct DriverFacts {
    tStorageClass storageClass = kStorageNone;
    std::map<tAttributeID, ULONG> properties; ///< one that is absent reads as 1
    bool invalid = false;
    std::vector<GUID> children; ///< driver objects: a chassis's modules, a task's own channels
    std::vector<GUID> uses;     ///< driver objects: a task's global channels, a channel's scale
    std::vector<ReportLine> report;
    bool operator==(const DriverFacts&) const = default;
};

struct Object {
    GUID id{};
    GUID classId{};
    std::wstring machine; ///< the name of its System
    std::map<DWORD, Value> attributes;
    std::map<ULONG, Property> properties; ///< a device's property bag; empty for anything else
    DriverFacts driver;
    /// A task or a channel is two objects, the driver's and the one that the tree shows. Each names the other here.
    GUID twin{};

    /// An attribute's value; null when it is absent or of another type.
    template <class T>
    const T* find(DWORD attribute) const
    {
        const auto found = attributes.find(attribute);
        return found == attributes.end() ? nullptr : std::get_if<T>(&found->second);
    }

    /// The same as a copy, with an empty value in place of null.
    template <class T>
    T get(DWORD attribute) const
    {
        const T* value = find<T>(attribute);
        return value ? *value : T{};
    }

    std::wstring name() const { return get<std::wstring>(kAttrName); }
    bool operator==(const Object&) const = default;
};

struct StoreAdvise {
    GUID classId{};
    CvlComPtr<IovsStorageObserver> observer;
    std::unique_ptr<Open> open = std::make_unique<Open>("store observer");
};

struct RemoteAdvise {
    CvlComPtr<IovRemoteObserver> observer;
    std::unique_ptr<Open> open = std::make_unique<Open>("remote observer");
};

struct FrameworkAdvise {
    CvlComPtr<IovRemoteFrameworkObserver> observer;
    std::unique_ptr<Open> open = std::make_unique<Open>("remote framework observer");
};

class Transaction;
using Write = std::function<void(Transaction&)>;

struct System {
    std::wstring name; ///< an address in upper case; empty for the local system
    std::wstring osText = L"Windows 10";
    std::vector<std::wstring> components{kTelvoComponent};
    LONG connectionState = kRemoteOnline;
    bool locked = false;
    bool configurable = true; ///< pvCheckRemoteDAQState's answer
    bool driverCompatible = true;
    std::int32_t sessionError = 0; ///< with this code the driver refuses every session
    std::uint64_t changeNumber = 1;
    std::vector<std::wstring> syncConnections;
    std::wstring persistDetails; ///< the text that the system API gives with a failed Persist
    /// The storage classes of the report specifications that the driver has made.
    std::vector<tStorageClass> reportedClasses;

    GUID chassis{}; ///< of a real-time system: the local object that stands for it in the tree
    GUID taskFolder{};
    GUID channelFolder{};
    GUID scaleFolder{};
    std::vector<GUID> devices; ///< those that stand directly in the device folder

    std::vector<Write> uncommitted;
    std::vector<StoreAdvise> storeAdvises;
    std::vector<RemoteAdvise> remoteObservers;
};

/// A session or an operation that a driver library has opened.
struct Handle {
    Handle(const char* kind, std::wstring machine) : kind(kind), machine(std::move(machine)), open(kind) {}

    std::string_view kind;
    std::wstring machine;
    std::shared_ptr<void> state; ///< the library's own
    Open open;
};

/// What one transaction did.
struct Changes {
    std::vector<std::pair<GUID, std::vector<DWORD>>> changed;
    std::vector<GUID> added;
    std::vector<GUID> removed;
};

/// Gives back the number from which newId() made an id. Objects that are made one after the other then stand side by
/// side in the table, which keeps the reading of a large folder within reach of the processor's cache.
struct STANDIN_API CreationOrder {
    std::size_t operator()(const GUID& id) const noexcept;
};

struct STANDIN_API Model {
    std::unordered_map<GUID, Class, GuidHash> classes;
    std::unordered_map<GUID, Object, CreationOrder> objects;
    std::map<std::wstring, System> systems;
    std::unordered_map<std::uint32_t, Handle> handles;
    std::vector<FrameworkAdvise> frameworkObservers;
    /// Hears of every transaction after the store's observers have. The host sets it.
    std::function<void(const Changes&)> listener;

    // Each gives null for what is not there.
    Object* findObject(const GUID& id);
    /// Takes every spelling of a machine's name: "", "localhost" and "127.0.0.1" are the local system.
    System* findSystem(std::wstring_view machine);
    const Value* findClassAttribute(GUID classId, tAttributeID attribute) const;
    /// Complains of a handle other than 0 that is not an open one of that kind.
    Handle* findHandle(std::uint32_t handle, std::string_view kind);

    // For what is known to be there.
    Object& object(const GUID& id) { return objects.at(id); }
    System& system(std::wstring_view machine = {}) { return *findSystem(machine); }
    /// The object itself, or its twin when the driver knows it by that.
    Object& driverObject(const GUID& id);

    /// The class and its bases, most derived first.
    std::vector<GUID> lineage(GUID classId) const;
    bool isType(const GUID& classId, const GUID& type) const;
    std::uint32_t openHandle(const char* kind, const std::wstring& machine, std::shared_ptr<void> state = nullptr);
};

/// The model, locked for as long as this exists: `model()->system().locked = true`.
// The analysis does not follow a lock held by a member for an object's lifetime, so what this hands out is not
// checked against it; the tests that drive the stand-ins from the store's threads race it.
class STANDIN_API LockedModel {
public:
    LockedModel() noexcept;
    Model* operator->() const noexcept { return m_model; }

private:
    ScopedLock m_lock;
    Model* m_model;
};

inline LockedModel model()
{
    return {};
}

/// Back to the driver's standard classes and a local system with three empty folders.
STANDIN_API void resetModel();

/// The same ids come in the same order after every reset.
STANDIN_API GUID newId();

/// The id of a stored object's copy in a configuration-UI session.
inline GUID inMemoryIdOf(GUID stored)
{
    stored.Data2 = ~stored.Data2;
    return stored;
}

/// Changes to one system. They apply at once; the observers hear of them in one batch when the transaction ends,
/// on this thread. So that they can call back, do not let it end while holding model().
class STANDIN_API Transaction {
public:
    explicit Transaction(std::wstring_view machine);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    /// A named object, as a child of `parent` when one is given.
    GUID add(const GUID& classId, const std::wstring& name, const GUID& parent = {});
    void set(const GUID& id, DWORD attribute, Value value);
    void removeReference(const GUID& id, DWORD attribute, const GUID& target);
    /// Just this object: whatever refers to it still does.
    void erase(const GUID& id);

    /// The driver's rename and delete, which keep an object's twin, name attributes and folder in step.
    void rename(const GUID& id, const std::wstring& name);
    void remove(const GUID& id);

    /// Reports an attribute as changed, for a change that was made through model().
    void touch(const GUID& id, DWORD attribute);

private:
    std::wstring m_machine;
    Changes m_changes;
};

// Each of these is one transaction, and gives the id of the object that the tree shows.
STANDIN_API GUID addObject(const GUID& classId, const std::wstring& name, const GUID& parent = {},
                           std::wstring_view machine = {});
STANDIN_API GUID addTask(const std::wstring& name, std::wstring_view machine = {});
STANDIN_API GUID addChannel(const std::wstring& name, std::wstring_view machine = {});
STANDIN_API GUID addScale(const std::wstring& name, std::wstring_view machine = {});
STANDIN_API GUID addSensor(const std::wstring& name, const std::wstring& type, const GUID& parent = {},
                           std::wstring_view machine = {});
/// A present device that the driver owns, in the device folder or in the chassis `parent`.
STANDIN_API GUID addDevice(const GUID& classId, const std::wstring& name, const GUID& parent = {},
                           std::wstring_view machine = {}, bool simulated = false);
STANDIN_API void setAttribute(const GUID& id, DWORD attribute, Value value);

STANDIN_API GUID addClass(const GUID& base, const std::wstring& name, std::map<tAttributeID, Value> attributes = {});
/// A system with three empty folders.
STANDIN_API void addSystem(const std::wstring& address, const std::wstring& osText = L"Windows 10");
/// Makes `user` (a task or a channel) depend on `used` (a channel or a scale).
STANDIN_API void addDependency(const GUID& user, const GUID& used);

} // namespace standin
