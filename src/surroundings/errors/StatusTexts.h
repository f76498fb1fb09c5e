#pragma once

// What the driver says about a status, in the language of the user interface. A text that it fails to give is empty.

#include "sdk/driver/Status.h"
#include "sdk/driver/TelvoInterfaces.h"

#include <string>

struct StatusTexts {
    std::wstring description;
    std::wstring report;
};

std::wstring getStatusDescription(const tStatus2& status);
StatusTexts getStatusTexts(const tStatus2& status);

// The record's owner frees the two texts. A text for which there is no memory is null; a null record is left alone.
void fillCallerStatus(const tStatus2& status, tTelvoCallerStatus* record) noexcept;
void fillAsyncJobStatus(const tStatus2& status, tTelvoAsyncJobResult* record) noexcept;

namespace tTKFuiProviderUtils {

/// `source`, a line feed and the driver's error report.
std::wstring getErrorReport(const std::wstring& source, const tStatus2& status);

/// The message that the driver's error-text panel makes of the report; without that panel, the status's description.
std::wstring getErrorMessage(const std::wstring& source, const tStatus2& status);

} // namespace tTKFuiProviderUtils
