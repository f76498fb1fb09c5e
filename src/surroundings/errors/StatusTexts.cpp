#include "surroundings/errors/StatusTexts.h"

#include "support/com/BStr.h"
#include "surroundings/BrokerAccess.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/installation/Language.h"
#include "surroundings/installation/PanelFiles.h"

namespace {

constexpr char kErrorTextPanel[] = "errHandlerCaller.gxt";

std::wstring getDriverReport(const tStatus2& status)
{
    tWCharItemAdder report;
    nVLMERC100::tErrorReporter(getStringPackName().c_str()).createErrorReport(status, nullptr, report);
    return report.text();
}

template <class Record>
void fillRecord(const tStatus2& status, Record* record) noexcept
{
    if (!record)
        return;
    record->size = sizeof(Record);
    record->code = status.code();
    record->description = record->report = nullptr;
    guarded([&] {
        const StatusTexts texts = getStatusTexts(status);
        record->description = CvlBStr::AllocString(texts.description.c_str());
        record->report = CvlBStr::AllocString(texts.report.c_str());
    });
}

} // namespace

std::wstring getStatusDescription(const tStatus2& status)
{
    tWCharItemAdder description;
    tStatus2 ownStatus;
    nVLDPAI100::getStatusString(status, currentLanguage().index, description, ownStatus);
    return ownStatus.isError() ? std::wstring() : description.text();
}

StatusTexts getStatusTexts(const tStatus2& status)
{
    return {.description = getStatusDescription(status), .report = getDriverReport(status)};
}

void fillCallerStatus(const tStatus2& status, tTelvoCallerStatus* record) noexcept
{
    fillRecord(status, record);
}

void fillAsyncJobStatus(const tStatus2& status, tTelvoAsyncJobResult* record) noexcept
{
    fillRecord(status, record);
}

namespace tTKFuiProviderUtils {

std::wstring getErrorReport(const std::wstring& source, const tStatus2& status)
{
    return source + L'\n' + getDriverReport(status);
}

std::wstring getErrorMessage(const std::wstring& source, const tStatus2& status)
{
    const std::wstring report = getErrorReport(source, status);
    const std::string path = getProgramPath(kErrorTextPanel);
    tStatus2 dropped;
    const OpenPanel opened(getExplorerBroker(getProgramVersion(path, dropped)), widen(path));
    if (!opened)
        return getStatusDescription(status);

    const Panel panel = opened.panel();
    panel.write(control::kErrorCode, status.code());
    panel.write(control::kErrorSource, report);
    panel.write(control::kLanguage, getLanguageName());
    panel.call(&IvlPVBroker::RunGX, TRUE);
    return panel.read(control::kMessage).value_or(L"");
}

} // namespace tTKFuiProviderUtils
