#include "panels/shared/PanelSetup.h"

#include "sdk/driver/Catalogue.h"
#include "sdk/driver/HardwareConfiguration.h"
#include "support/Text.h"
#include "surroundings/installation/Language.h"

bool writePreferredHandle(const Panel& panel, const PanelHandles& handles) noexcept
{
    const bool takesTarven = panel.has(control::kTarvenHandle);
    if (takesTarven)
        panel.write(control::kTarvenHandle, handles.tarven);
    else
        panel.write(control::kConfigHandle, handles.config);
    return takesTarven;
}

void writeDispatcher(const Panel& panel, nVLGXOBS100::iGXObserverDispatcher& dispatcher) noexcept
{
    panel.write(control::kDispatcher, reinterpret_cast<std::uintptr_t>(&dispatcher));
}

HRESULT writeLanguage(const Panel& panel)
{
    return panel.write(control::kLanguage, tTKFuiProviderUtils::getLanguageName());
}

void writeObjectId(const Panel& panel, control::String control, const tOvsObjectRef& object, tStatus2& status)
{
    panel.write(control, object ? object.getID(status) : GUID{});
}

void writeDeviceIdentifier(const Panel& panel, const tOvsObjectRef& object, tStatus2& status)
{
    if (!nVLMHWCF100::isType(object.getClassID(status), kClassDevice, status))
        return;

    std::wstring identifier;
    object.getStringAttribute(kAttrDeviceIdentifier, identifier, status);
    panel.write(control::kDeviceIdentifier, identifier);
}

void writeRemoteTarget(const Panel& panel, std::uint32_t configHandle, tStatus2& status)
{
    char url[kTargetUrlSize]{};
    pvGetURLFromConfigHandle(configHandle, url, status.codeWord());
    panel.write(control::kRemoteTarget, widen(url));
}
