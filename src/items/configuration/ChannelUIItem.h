#pragma once

#include "items/configuration/NamedObject.h"

/// A global virtual channel.
class CTelvoChannelUIItem : public CovCommandMap<CTelvoChannelUIItem, CTelvoNamedObject> {
public:
    CTelvoChannelUIItem() noexcept;

    static void RegisterCommands(CommandTables& commands);

protected:
    ~CTelvoChannelUIItem() = default;

    void OpenSessions(tStatus2& status) override;
    void OnPopupMenu(MenuWriter& menu) override;

private:
    void OnDuplicate();

    UniqueConfigHandle m_ownConfigHandle; ///< on the item's own storage, for the duplicate panel
};
