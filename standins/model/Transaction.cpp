#include "standins/model/Model.h"

#include "sdk/SystemApi.h"
#include "standins/model/Store.h"

#include <algorithm>

namespace standin {
namespace {

References& referencesOf(Object& object, DWORD attribute)
{
    return std::get<References>(object.attributes.try_emplace(attribute, References()).first->second);
}

/// The observers of a system, each once, with the classes that it is advised on.
auto observersOf(const System& system)
{
    std::vector<std::pair<CvlComPtr<IovsStorageObserver>, std::vector<GUID>>> observers;
    for (const StoreAdvise& advise : system.storeAdvises) {
        if (observers.empty() || observers.back().first != advise.observer)
            observers.emplace_back(advise.observer, std::vector<GUID>());
        observers.back().second.push_back(advise.classId);
    }
    return observers;
}

bool isOfAny(const GUID& id, const std::vector<GUID>& classes)
{
    const auto locked = model();
    const Object* object = locked->findObject(id);
    return object &&
           std::ranges::any_of(classes, [&](const GUID& type) { return locked->isType(object->classId, type); });
}

void announce(const std::wstring& machine, const Changes& changes)
{
    const auto observers = observersOf(model()->system(machine));
    for (const auto& [observer, classes] : observers) {
        const auto storage = openStorage(machine);
        observer->BeginChangeBatch(storage.get());
        for (const auto& [id, attributes] : changes.changed) {
            if (isOfAny(id, classes))
                observer->OnObjectChanged(storage.get(), openObject(id).get(), attributes.size(), attributes.data());
        }
        observer->EndChangeBatch(storage.get());
    }

    const auto listener = model()->listener;
    if (listener)
        listener(changes);
}

GUID addTwins(const GUID& shownClass, const GUID& driverClass, GUID System::*folder, const std::wstring& name,
              std::wstring_view machine)
{
    Transaction transaction(machine);
    const auto locked = model();
    Object& shown = locked->object(transaction.add(shownClass, name, locked->system(machine).*folder));
    shown.attributes[kAttrTaskOrChannelName] = name;
    shown.twin = transaction.add(driverClass, name);
    locked->object(shown.twin).twin = shown.id;
    return shown.id;
}

} // namespace

Transaction::Transaction(std::wstring_view machine) : m_machine(machine) {}

Transaction::~Transaction()
{
    if (m_changes.changed.empty() && m_changes.added.empty() && m_changes.removed.empty())
        return;
    ++model()->system(m_machine).changeNumber;
    guarded([&] { announce(m_machine, m_changes); });
}

GUID Transaction::add(const GUID& classId, const std::wstring& name, const GUID& parent)
{
    const auto locked = model();
    const GUID id = newId();
    Object& object = locked->objects[id];
    object.id = id;
    object.classId = classId;
    object.machine = locked->system(m_machine).name;
    object.attributes[kAttrName] = name;
    if (const auto* storageClass = std::get_if<LONG>(locked->findClassAttribute(classId, kClassAttrStorageClass)))
        object.driver.storageClass = *storageClass;
    m_changes.added.push_back(id);

    if (!isNull(parent)) {
        referencesOf(object, kAttrParents).push_back({parent});
        referencesOf(locked->object(parent), kAttrChildren).push_back({id});
        touch(parent, kAttrChildren);
    }
    return id;
}

void Transaction::set(const GUID& id, DWORD attribute, Value value)
{
    if (const auto locked = model(); Object* object = locked->findObject(id)) {
        object->attributes[attribute] = std::move(value);
        touch(id, attribute);
    }
}

void Transaction::removeReference(const GUID& id, DWORD attribute, const GUID& target)
{
    if (const auto locked = model(); Object* object = locked->findObject(id)) {
        std::erase(referencesOf(*object, attribute), Reference{target});
        touch(id, attribute);
    }
}

void Transaction::erase(const GUID& id)
{
    const auto locked = model();
    if (locked->objects.erase(id) == 0)
        return;
    std::erase(locked->system(m_machine).devices, id);
    std::erase_if(m_changes.changed, [&](const auto& change) { return change.first == id; });
    m_changes.removed.push_back(id);
}

void Transaction::rename(const GUID& id, const std::wstring& name)
{
    const auto locked = model();
    for (Object* object : {locked->findObject(id), locked->findObject(locked->object(id).twin)}) {
        if (!object)
            continue;
        for (const DWORD attribute : {kAttrName, kAttrTaskOrChannelName, kAttrScaleName, kAttrDeviceIdentifier}) {
            if (object->attributes.contains(attribute))
                set(object->id, attribute, name);
        }
        if (object->properties.contains(kTagDeviceName))
            object->properties[kTagDeviceName] = name;
    }
}

void Transaction::remove(const GUID& id)
{
    const auto locked = model();
    const Object* object = locked->findObject(id);
    if (!object)
        return;
    const GUID twin = object->twin;
    for (const Reference& parent : object->get<References>(kAttrParents))
        removeReference(parent.id, kAttrChildren, id);
    erase(id);
    remove(twin);
}

void Transaction::touch(const GUID& id, DWORD attribute)
{
    auto& changed = m_changes.changed;
    auto change = std::ranges::find(changed, id, [](const auto& entry) { return entry.first; });
    if (change == changed.end())
        change = changed.insert(change, {id, {}});
    if (std::ranges::find(change->second, attribute) == change->second.end())
        change->second.push_back(attribute);
}

GUID addObject(const GUID& classId, const std::wstring& name, const GUID& parent, std::wstring_view machine)
{
    return Transaction(machine).add(classId, name, parent);
}

GUID addTask(const std::wstring& name, std::wstring_view machine)
{
    return addTwins(kClassTask, kClassDriverTask, &System::taskFolder, name, machine);
}

GUID addChannel(const std::wstring& name, std::wstring_view machine)
{
    return addTwins(kClassChannel, kClassDriverChannel, &System::channelFolder, name, machine);
}

GUID addScale(const std::wstring& name, std::wstring_view machine)
{
    Transaction transaction(machine);
    const auto locked = model();
    const GUID id = transaction.add(kClassScale, name, locked->system(machine).scaleFolder);
    locked->object(id).attributes[kAttrScaleName] = name;
    return id;
}

GUID addSensor(const std::wstring& name, const std::wstring& type, const GUID& parent, std::wstring_view machine)
{
    Transaction transaction(machine);
    const GUID id = transaction.add(kClassTEDSSensor, type, parent);
    model()->object(id).attributes[kAttrDeviceIdentifier] = name;
    return id;
}

GUID addDevice(const GUID& classId, const std::wstring& name, const GUID& parent, std::wstring_view machine,
               bool simulated)
{
    Transaction transaction(machine);
    const auto locked = model();
    const GUID id = transaction.add(classId, name, parent);
    (isNull(parent) ? locked->system(machine).devices : locked->object(parent).driver.children).push_back(id);

    Object& device = locked->object(id);
    device.attributes[kAttrDeviceIdentifier] = name;
    device.driver.report = {{L"Product", locked->classes.at(classId).name}};
    device.properties = {
        {kTagDeviceName, name},  {kTagDeviceClass, classId}, {kTagSimulated, simulated},
        {kTagPresent, LONG{1}},  {kTagOwnerCount, LONG{1}},  {kTagOwnerName, std::wstring(kTelvoComponent)},
        {kTagOwnerObjectId, id},
    };
    transaction.touch(id, kAttrState);
    return id;
}

void setAttribute(const GUID& id, DWORD attribute, Value value)
{
    const std::wstring machine = model()->object(id).machine;
    Transaction(machine).set(id, attribute, std::move(value));
}

} // namespace standin
