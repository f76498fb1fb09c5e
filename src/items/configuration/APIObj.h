#pragma once

#include "items/configuration/SessionItem.h"

class CovGXTKFItemView;

/// The base of the items that stand for an object of the driver's stored configuration rather than for hardware.
/// While its sessions could not be opened, such an item has a view that says why.
class CTelvoAPIObj : public CTelvoSessionItem {
public:
    STDMETHODIMP WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept override;

protected:
    ~CTelvoAPIObj() = default;

    void OpenSessions(tStatus2& status) override;
    HRESULT OnGetViews(DWORD flags, ItemViews& views) override;

    // Like GetSession, these bring the outcome of the open into `status`, and give 0 when that then holds an error.
    std::uint32_t GetMHWConfigHandle(tStatus2& status) const noexcept;
    std::uint32_t GetConfigUISession(tStatus2& status) const noexcept;

    /// Null when it cannot be made, and the item does without.
    static CvlComPtr<CovGXTKFItemView> createPanelView() noexcept;

    // For the command map of a derived class.
    void OnDeleteCommand() { OnDelete(false); }
    void OnUpdateDeleteCommand(OvkCmdUI* ui) const noexcept { enableCommand(ui, m_flags & kItemDeletable); }

    tStorageClass m_storageClass = kStorageNone; ///< without one the item writes no report

private:
    std::uint32_t m_configHandle = 0; ///< lent by the session
    UniqueConfigUISession m_configUISession;
};
