#pragma once

#include "provider/devices/ItemBase.h"
#include "sdk/Broker.h"

/// A board or a module that measures: it has configuration pages, may carry TEDS sensors, and can be given a task.
class CMeasurementDevice : public CovCommandMap<CMeasurementDevice, CvlTKFuiItemBase> {
public:
    static void RegisterCommands(CommandTables& commands);

    explicit CMeasurementDevice(const DeviceTraits& traits = {}) : CovCommandMap(traits) {}

    /// The device, and after it its children.
    STDMETHODIMP WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept override;

protected:
    void LoadFromStorage(tStatus2& status) override;
    void OnPopupMenu(MenuWriter& menu) override;
    void OnToolbar(MenuWriter& toolbar) override;

    /// `status` is that of listing the children. A child that the driver cannot describe is left out.
    virtual HRESULT writeChildReports(const wchar_t* machine, const std::vector<GUID>& children,
                                      IovReportWriter& writer, tStatus2& status);

private:
    std::vector<std::wstring> GetConfigPages(tStatus2& status) const;
    bool HasTEDSSupport() const;
    bool HasPropertyFlag() const;
    CvlComPtr<IvlPVBroker> GetBroker(tStatus2& status);
    std::string sheetTitle() const;
    void resetDevice() const;
    bool isUsable() const noexcept { return isPresent() || isSimulated(); }

    void OnConfigure();
    void OnConfigureTEDS();
    void OnCreateTask();
    void OnUpdateConfigure(OvkCmdUI* ui) { enableCommand(ui, m_hasConfigPages); }
    void OnUpdateConfigureTEDS(OvkCmdUI* ui) { enableCommand(ui, m_supportsTEDS && isUsable()); }
    void OnUpdateCreateTask(OvkCmdUI* ui) { enableCommand(ui, m_createsTasks && isUsable()); }

    bool m_hasConfigPages = true;
    bool m_toolbarSeparator = true;
    bool m_supportsTEDS = true;
    bool m_createsTasks = true;
    std::vector<std::wstring> m_configPages;
    CvlComPtr<IvlPVBroker> m_broker;
};
