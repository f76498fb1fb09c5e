#include "surroundings/errors/ErrorBoxes.h"

#include "framework/provider/Resources.h"
#include "resources/ResourceIds.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/host/HostServices.h"

namespace {

void showError(int textId, const std::wstring& message)
{
    showMessageBox(LoadProviderString(textId) + L'\n' + message, LoadProviderString(IDS_ERROR), MB_ICONERROR);
}

} // namespace

void tTKFuiProviderUtils::showErrorBox(int textId, int sourceId, const tStatus2& status)
{
    showError(textId, getErrorMessage(LoadProviderString(sourceId), status));
}

void tTKFuiProviderUtils::showReserveErrorBox(int /*sourceId*/, const std::wstring& message)
{
    showError(IDS_RESERVATION_FAILED, message);
}
