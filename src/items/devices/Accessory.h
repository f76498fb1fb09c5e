/*
 * Chooses the state icon of an attached part. The base goes first, and only when it reports false
 * can a present accessory of the flagged class get the error icon.
 */
#pragma once

#include "provider/devices/ItemBase.h"
#include "sdk/explorer/Resources.h"

/// Something that is attached to a device, such as a terminal block.
class Accessory : public CvlTKFuiItemBase {
protected:
    bool UpdateStateIcons() override
    {
        if (CvlTKFuiItemBase::UpdateStateIcons())
            return true;

        tStatus2 dropped;
        // Presence is tested first, so the driver is not asked about an absent accessory.
        const bool flagged = isPresent() && nVLDPAI100::getSDCClassIsType(targetHost().c_str(), deviceClass(),
                                                                          kClassFlaggedAccessory, dropped) != 0;
        if (flagged)
            setStateIcons(kExplorerIconError);
        return flagged;
    }
};
