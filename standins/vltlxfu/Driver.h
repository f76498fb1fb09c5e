#pragma once

#include "sdk/driver/Configuration.h"
#include "standins/model/DriverCall.h"
#include "support/Text.h"

namespace standin {

/// The library's opaque pointers are handles in disguise.
inline std::uint32_t toHandle(const void* opaque)
{
    return reinterpret_cast<std::uintptr_t>(opaque);
}

template <class Opaque>
Opaque* fromHandle(std::uint32_t handle)
{
    return reinterpret_cast<Opaque*>(handle);
}

template <class State>
State& stateOf(const Handle& handle)
{
    return *static_cast<State*>(handle.state.get());
}

/// An object of a system, by the id that the driver knows it by. The id of a task's or channel's twin is refused.
inline Object& driverObjectOf(const LockedModel& locked, const std::wstring& machine, const GUID& id)
{
    Object* object = locked->findObject(id);
    if (!object || object->machine != machine || object != &locked->driverObject(id))
        throw kErrorNoSuchObject;
    return *object;
}

} // namespace standin
