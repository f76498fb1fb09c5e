#include "sdk/driver/HardwareConfiguration.h"

#include "standins/model/DriverCall.h"
#include "standins/model/Store.h"
#include "support/Text.h"

using namespace standin;

std::uint32_t pvInitialize(IUnknown* storage, std::int32_t* code)
{
    return driverCall("pvInitialize", *code, [&] {
        std::wstring machine;
        if (!machineOfStorage(storage, machine))
            throw kErrorBadHandle;
        return model()->openHandle(kConfigHandle, machine);
    });
}

std::uint32_t pvInitializeSessionWithURL(const char* url, std::int32_t* code)
{
    return driverCall("pvInitializeSessionWithURL", *code, [&] {
        const auto locked = model();
        return locked->openHandle(kConfigHandle, reachableSystem(locked, widen(orEmpty(url))).name);
    });
}

void pvFinalize(std::uint32_t handle, std::int32_t* code)
{
    closeHandle("pvFinalize", handle, kConfigHandle, *code);
}

void pvSaveConfiguration(std::uint32_t handle, std::int32_t* code)
{
    driverCall("pvSaveConfiguration", *code, [&] {
        const auto locked = model();
        ++locked->system(handleOf(locked, handle, kConfigHandle).machine).changeNumber;
    });
}

void pvGetURLFromConfigHandle(std::uint32_t handle, char* url, std::int32_t* code)
{
    driverCall("pvGetURLFromConfigHandle", *code, [&] {
        const std::wstring machine = handleOf(model(), handle, kConfigHandle).machine;
        lstrcpynA(url, machine.empty() ? "localhost" : narrow(machine).c_str(), kTargetUrlSize);
    });
}

std::int32_t pvCheckRemoteDAQState(const char* target, std::int32_t* code)
{
    return driverCall("pvCheckRemoteDAQState", *code, [&] {
        const auto locked = model();
        const System* system = locked->findSystem(widen(orEmpty(target)));
        return system && system->configurable ? 1 : 0;
    });
}

std::uint32_t nVLMHWCF100::isType(const GUID& classId, const GUID& type, tStatus2& status)
{
    return driverCall("isType", status, [&] { return model()->isType(classId, type); });
}
