#pragma once

#include "framework/item/GlobalItem.h"

/// The provider's global item: our submenus of the explorer's menu bar, and their commands.
class CvlTKFuiProviderItem : public CovCommandMap<CvlTKFuiProviderItem, CovProviderItem> {
public:
    static void RegisterCommands(CommandTables& commands);

protected:
    void OnMenu(MenuWriter& menu) override;

private:
    void OnProviderHelp();
    void OnTelvoHelp();
    void OnAssistantHelp();
    void OnUSBDriverChoice();
    void OnReassignDeviceNames();
};
