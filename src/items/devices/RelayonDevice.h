#pragma once

#include "items/devices/MeasurementDevice.h"
#include "surroundings/driver/Report.h"

/// A switching device, whose children are its cards.
class CRelayonDevice : public CMeasurementDevice {
protected:
    /// The report ends, as a failure, at the first card that the driver cannot describe.
    HRESULT writeChildReports(const wchar_t* machine, const std::vector<GUID>& cards, IovReportWriter& writer,
                              tStatus2& status) override
    {
        for (const GUID& card : cards)
            tTKFuiProviderUtils::writeObjectReport(machine, card, kStorageRelayonCard, writer, status);
        return status.isError() ? E_FAIL : S_OK;
    }
};
