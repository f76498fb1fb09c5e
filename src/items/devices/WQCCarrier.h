/*
 * Hands the shared item base an icon for each of the simulated, present and missing states, and
 * the storage class for its report; everything else is inherited.
 */
#pragma once

#include "provider/devices/ItemBase.h"
#include "resources/ResourceIds.h"

/// A carrier that holds WQC modules.
class CWQCCarrier : public CvlTKFuiItemBase {
public:
    CWQCCarrier()
        : CvlTKFuiItemBase({.icons = DeviceIcons{.simulated = IDI_WQC_CARRIER_SIMULATED,
                                                 .present = IDI_WQC_CARRIER,
                                                 .missing = IDI_WQC_CARRIER_MISSING},
                            .reportClass = kStorageWQCCarrier})
    {}
};
