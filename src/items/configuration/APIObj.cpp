#include "items/configuration/APIObj.h"

#include "panels/GXTKFItemView.h"
#include "surroundings/driver/Report.h"

void CTelvoAPIObj::OpenSessions(tStatus2& status)
{
    CTelvoSessionItem::OpenSessions(status);
    m_configHandle = nVLDPAI100::getMHWConfigHandleForSession(GetSession(status).get(), status);
    m_configUISession.reset(nVLDPAI100::getConfigUISession(machineName().c_str(), nVLDPAI100::kNoInMemoryWork, status));
}

std::uint32_t CTelvoAPIObj::GetMHWConfigHandle(tStatus2& status) const noexcept
{
    return GetSession(status) ? m_configHandle : 0;
}

std::uint32_t CTelvoAPIObj::GetConfigUISession(tStatus2& status) const noexcept
{
    status.merge(openStatus());
    return status.isError() ? 0 : m_configUISession.get();
}

CvlComPtr<CovGXTKFItemView> CTelvoAPIObj::createPanelView() noexcept
{
    return guarded(CvlComPtr<CovGXTKFItemView>(), [] { return CVLComObject<CovGXTKFItemView>::CreateAddRefed(); });
}

HRESULT CTelvoAPIObj::OnGetViews(DWORD flags, ItemViews& views)
{
    if (!wantsStandardViews(flags) || !openStatus().isError())
        return S_OK;

    if (const auto view = createPanelView()) {
        // A failed open leaves no handles to give to the panel.
        view->InitAsErrorView(this, {}, openStatus());
        views.emplace_back(view);
    }
    return S_OK;
}

STDMETHODIMP CTelvoAPIObj::WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept
{
    // One object that cannot be reported must not end the explorer's whole report.
    if (tStatus2 dropped; writer && m_storageClass != kStorageNone)
        guarded([&] { tTKFuiProviderUtils::writeObjectReport(machine, itemGuid(), m_storageClass, *writer, dropped); });
    return S_OK;
}
