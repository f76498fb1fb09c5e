#include "surroundings/errors/ErrorBoxes.h"

#include "framework/provider/Resources.h"
#include "resources/ResourceIds.h"
#include "surroundings/errors/StatusTexts.h"
#include "surroundings/host/HostServices.h"

namespace {

void showError(const HostServicesPtr& host, int textId, const std::wstring& message)
{
    showMessageBox(host, LoadProviderString(textId) + L'\n' + message, LoadProviderString(IDS_ERROR), MB_ICONERROR);
}

} // namespace

void tTKFuiProviderUtils::showErrorBox(const HostServicesPtr& host, int textId, int sourceId, const tStatus2& status)
{
    showError(host, textId, getErrorMessage(LoadProviderString(sourceId), status));
}

void tTKFuiProviderUtils::showReserveErrorBox(const HostServicesPtr& host, int /*sourceId*/,
                                              const std::wstring& message)
{
    showError(host, IDS_RESERVATION_FAILED, message);
}
