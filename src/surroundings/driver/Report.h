#pragma once

// Lays the driver's account of an object out in the explorer's technical-support report.

#include "sdk/driver/Configuration.h"
#include "sdk/explorer/Report.h"

namespace tTKFuiProviderUtils {

/// The report ends where the driver gives no entry, or the writer no table, row or cell.
void writeReport(const nVLDPAI100::tReportSpec& spec, IovReportWriter& writer);

/// A cell that links to the report of the object called `name`. False when the row gives no cell.
bool writeReportLink(IovReportRow& row, const wchar_t* name, const wchar_t* width);

/// Asks the driver for an object's report specification and writes it, unless that leaves an error in `status`.
void writeObjectReport(const wchar_t* machine, const GUID& object, tStorageClass storageClass, IovReportWriter& writer,
                       tStatus2& status);

} // namespace tTKFuiProviderUtils
