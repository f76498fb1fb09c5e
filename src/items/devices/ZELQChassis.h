#pragma once

#include "items/devices/ZELQSyncItem.h"

/// A chassis that holds ZELQ modules. The user chooses the modules of a simulated one.
class CZELQChassis : public CovCommandMap<CZELQChassis, CZELQSyncItem<CvlTKFuiItemBase>> {
public:
    static void RegisterCommands(CommandTables& commands);

    CZELQChassis() : CovCommandMap({.rereadsStateForIcon = true, .reportClass = kStorageZELQChassis}) {}

protected:
    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override;

private:
    void OnConfigureSimulatedChassis();
};
