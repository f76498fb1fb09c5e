#include "provider/shared/errors/ErrorBoxes.h"

#include "provider/shared/errors/StatusTexts.h"
#include "provider/shared/host/HostServices.h"
#include "provider/shared/host/ResourceTexts.h"
#include "resources/ResourceIds.h"

namespace {

void showError(int textId, const std::wstring& message)
{
    showMessageBox(loadText(textId) + L'\n' + message, loadText(IDS_ERROR), MB_ICONERROR);
}

} // namespace

void tTKFuiProviderUtils::showErrorBox(int textId, int sourceId, const tStatus2& status)
{
    showError(textId, getErrorMessage(loadText(sourceId), status));
}

void tTKFuiProviderUtils::showReserveErrorBox(int /*sourceId*/, const std::wstring& message)
{
    showError(IDS_RESERVATION_FAILED, message);
}
