#include "surroundings/driver/ClassAttributes.h"

#include "surroundings/driver/ItemAdders.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/store/MachineNames.h"

std::wstring getClassAttributeText(const std::wstring& target, const GUID& deviceClass, tAttributeID attribute,
                                   tStatus2& status)
{
    tWCharItemAdder value;
    nVLDPAI100::getSDCClassAttributeString(target.c_str(), deviceClass, attribute, value, status);
    return value.text();
}

HRESULT nTelvoSDCAttrib::getSDCClassAttributeBool(const std::wstring& target, BOOL* value, tTelvoCallerStatus* caller,
                                                  GUID deviceClass, tAttributeID attribute) noexcept
{
    if (!value || !caller)
        return E_POINTER;

    return guarded([&] {
        tStatus2 status = seedStatus(*caller, StatusOrigin("nTelvoSDCAttrib"));
        if (status.isError())
            return;
        const std::wstring machine = getTargetOrLocalhost(target);
        *value = nVLDPAI100::getSDCClassAttributeBool(machine.c_str(), deviceClass, attribute, status) != 0;
        if (status.code() != 0)
            fillCallerStatus(status, caller);
    });
}
