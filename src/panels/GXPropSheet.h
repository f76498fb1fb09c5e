#pragma once

#include "panels/GXPropPage.h"

#include <memory>
#include <vector>

/// A property sheet whose every page is a panel program. It takes the size of the largest front panel, and has no
/// Apply button.
class CGXPropSheet final : public CPropertySheet {
public:
    /// The object, the handles, the dispatch data and the way to the host services of the explorer window that the
    /// sheet serves go to every page. Each of the pointers may be null, and `host` empty.
    CGXPropSheet(IovsObject* object, std::uint32_t configHandle, std::uint32_t tarvenHandle, const char* dispatchData,
                 HostServicesLink host, HWND parent);

    void SetCaption(std::string caption) noexcept { m_caption = std::move(caption); }

    /// Opens the panel at once. The page stays the sheet's.
    CGXPropPage& AddPage(const std::string& spec);

    /// Whether any page wants the device reset. Ask after DoModal.
    bool ResetDeviceOnExit() const noexcept;

private:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool HasHelp() const noexcept;
    SIZE GetLargestFrontPanel() const noexcept;
    void LayOutButtons(LONG pageHeight) const noexcept;
    void TrimAndCentre() const noexcept;
    void OnHelp() const noexcept;

    const CvlComPtr<IovsObject> m_object;
    const PanelHandles m_handles;
    const std::optional<std::string> m_dispatchData;
    const HostServicesLink m_host;
    std::string m_caption;
    std::vector<std::unique_ptr<CGXPropPage>> m_pages;
};
