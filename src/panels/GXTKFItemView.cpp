#include "panels/GXTKFItemView.h"

#include "framework/provider/Resources.h"
#include "panels/GXTKFDisplay.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/installation/PanelFiles.h"

namespace {

constexpr wchar_t kErrorPanel[] = L"ErrorView.gxt";
constexpr DWORD kErrorViewOrder = 20000;

} // namespace

void CovGXTKFItemView::Init(CovItemUI* item, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                            std::wstring_view templateName, int iconId)
{
    InitWithError(item, configHandle, tarvenHandle, templateName, iconId, {});
}

void CovGXTKFItemView::InitWithError(CovItemUI* item, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                                     std::wstring_view templateName, int iconId, std::wstring_view errorText)
{
    m_templateName = narrow(templateName);
    m_errorText = errorText;
    m_handles = {configHandle, tarvenHandle};

    GUID viewId{};
    CoCreateGuid(&viewId);
    CvlBStr caption(tTKFuiProviderUtils::getProgramTitle(m_templateName));
    const HICON icon = LoadResourceIcon(item->provider().get(), iconId);
    CovpItemView::Init(item, viewId, std::move(caption), kStandardViewWord, icon);
}

void CovGXTKFItemView::InitAsErrorView(CovItemUI* item, const PanelHandles& handles, const tStatus2& failure)
{
    const auto text = tTKFuiProviderUtils::getErrorMessage(LoadProviderString(IDS_DEVICE_COMMUNICATION), failure);
    InitWithError(item, handles.config, handles.tarven, kErrorPanel, kExplorerIconError, text);
    SetOrderWord(kErrorViewOrder);
}

std::unique_ptr<CovDisplay> CovGXTKFItemView::CreateDisplay()
{
    if (!tTKFuiProviderUtils::programExists(m_templateName))
        return nullptr;

    // Without its version ini the panel is still tried, with version 0.
    tStatus2 dropped;
    auto display =
        std::make_unique<CovGXTKFDisplay>(owningItem(), m_handles, m_errorText, describePanel(m_templateName, dropped));

    tStatus2 status;
    display->SizeToPanel(status);
    if (status.isError())
        return nullptr;
    return display;
}
