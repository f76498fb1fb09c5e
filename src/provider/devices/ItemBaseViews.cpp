// The right-hand views of a device.

#include "framework/provider/Resources.h"
#include "panels/GXTKFItemView.h"
#include "provider/devices/ItemBase.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "surroundings/installation/PanelFiles.h"

namespace {

constexpr std::wstring_view kResourcePanel = L"deviceresourceview.gxt";
constexpr std::wstring_view kNetworkPanel = L"NetworkConfig.gxt";
constexpr std::wstring_view kFirmwarePanel = L"SigCondFirmwareUpdater.gxt";

constexpr DWORD kNetworkViewOrder = 19000;
constexpr DWORD kFirstViewOrder = 4096;
constexpr DWORD kViewOrderStep = 16;

} // namespace

HRESULT CvlTKFuiItemBase::OnGetViews(DWORD flags, ItemViews& views)
{
    throwIfFailed(CovItemUI::OnGetViews(flags, views));
    if (!wantsStandardViews(flags))
        return S_OK;
    if (const tStatus2 status = itemStatus(); status.isError()) {
        addErrorView(views, status);
        return S_OK;
    }

    const int icon = defaultViewIcon();
    DWORD order = kFirstViewOrder;
    for (const std::wstring& name : m_viewNames) {
        if (name.empty())
            continue;
        const PanelFileKind kind = nProviderUtils::getPanelFileKind(name);
        if (kind == PanelFileKind::Program)
            addPanelView(views, name, icon, order);
        else if (kind == PanelFileKind::FrameworkView)
            addFrameworkView(views, name, order);
        order -= kViewOrderStep;
    }
    return S_OK;
}

int CvlTKFuiItemBase::defaultViewIcon() const
{
    ULONG kind = 0;
    if (const auto bag = GetDevicePropertyBag())
        bag->ReadU32(kTagDeviceKind, kind);
    if (kind == kDeviceKindCarrier)
        return IDI_WQC_CARRIER;
    return kind == kDeviceKindChassis ? kExplorerIconChassis : kExplorerIconDevice;
}

void CvlTKFuiItemBase::addErrorView(ItemViews& views, const tStatus2& failure)
{
    tStatus2 dropped;
    const std::uint32_t uiSession = GetConfigUISession(dropped);
    const auto view = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
    view->InitAsErrorView(this, {.config = GetMHWConfigHandle(dropped), .tarven = uiSession}, failure);
    views.emplace_back(view);
}

void CvlTKFuiItemBase::addPanelView(ItemViews& views, const std::wstring& name, int icon, DWORD order)
{
    const bool network = equalsNoCase(name, kNetworkPanel);
    if (equalsNoCase(name, kResourcePanel) || (network && m_simulated))
        return;

    tStatus2 dropped;
    const std::uint32_t uiSession = GetConfigUISession(dropped);
    const auto view = CVLComObject<CovGXTKFItemView>::CreateAddRefed();
    view->Init(this, GetMHWConfigHandle(dropped), uiSession, name,
               equalsNoCase(name, kFirmwarePanel) ? IDI_FIRMWARE_VIEW : icon);
    view->SetOrderWord(network ? kNetworkViewOrder : order);
    views.emplace_back(view);
}

void CvlTKFuiItemBase::addFrameworkView(ItemViews& views, const std::wstring& name, DWORD order)
{
    const auto services = hostServices();
    if (!services)
        return;

    const CvlBStr caption(tTKFuiProviderUtils::getProgramTitleA(name));
    HICON icon = LoadResourceIcon(provider().get(), IDI_FRAMEWORK_VIEW);
    CvlComPtr<IovItemView> view;
    const HRESULT result =
        services->CreateItemView(nProviderUtils::guidFromFileName(name), this, caption.get(), icon, order, view.put());
    if (SUCCEEDED(result) && view)
        views.push_back(std::move(view));
}
