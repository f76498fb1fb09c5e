#pragma once

#include "framework/view/ItemView.h"
#include "panels/shared/PanelSetup.h"

/// A view of an item that shows a panel program. The handles stay the item's.
class CovGXTKFItemView : public CovpItemView {
public:
    /// `templateName` is a panel specification. A negative `iconId` is one of the explorer's.
    void Init(CovItemUI* item, std::uint32_t configHandle, std::uint32_t tarvenHandle, std::wstring_view templateName,
              int iconId);

    /// The same for a panel that shows an error text.
    void InitWithError(CovItemUI* item, std::uint32_t configHandle, std::uint32_t tarvenHandle,
                       std::wstring_view templateName, int iconId, std::wstring_view errorText);

    /// The view that an item has in place of its own when it cannot talk to the driver. It says why.
    void InitAsErrorView(CovItemUI* item, const PanelHandles& handles, const tStatus2& failure);

protected:
    /// Null when the panel does not exist or there is no broker.
    std::unique_ptr<CovDisplay> CreateDisplay() override;

private:
    std::string m_templateName;
    std::wstring m_errorText;
    PanelHandles m_handles;
};
