/*
 * Gives a measuring device its configuration sheet, TEDS panel, task creation and reports.
 * LoadFromStorage asks the driver what the device's class offers and keeps the answers in members,
 * from which the menu and the toolbar pick their entries. The command handlers open their sessions
 * and panels only when the user chooses them. Reports take a separate path: WriteReport covers the
 * device itself, then those of its children that are containers.
 */
#include "items/devices/MeasurementDevice.h"

#include "framework/provider/Resources.h"
#include "panels/GXPropSheet.h"
#include "panels/shared/ModalGX2.h"
#include "provider/Provider.h"
#include "resources/ResourceIds.h"
#include "sdk/explorer/Resources.h"
#include "support/com/Moniker.h"
#include "surroundings/BrokerAccess.h"
#include "surroundings/driver/ClassAttributes.h"
#include "surroundings/driver/ItemAdders.h"
#include "surroundings/driver/Report.h"
#include "surroundings/errors/ErrorBoxes.h"
#include "surroundings/host/HostServices.h"
#include "surroundings/installation/Directories.h"
#include "surroundings/installation/PanelFiles.h"

using tTKFuiProviderUtils::showErrorBox;
using tTKFuiProviderUtils::writeObjectReport;

namespace {

constexpr MenuEntry kCreateTask{.command = "{782A39C0-A2B7-48E4-A1FA-AC45AAF7B43E}"_guid,
                                .text = IDS_CREATE_TASK,
                                .icon = IDI_TASK,
                                .placement = 0x9060};
constexpr MenuEntry kConfigureTEDS{.command = "{7D72F71D-C047-4985-801D-33BD99A92C57}"_guid,
                                   .text = IDS_CONFIGURE_TEDS,
                                   .icon = IDI_TEDS,
                                   .placement = 0x9040};
constexpr MenuEntry kConfigure{.command = "{ADCAE3AA-5702-4C6A-85E4-2B4E30D1EEFE}"_guid,
                               .text = IDS_CONFIGURE,
                               .icon = kExplorerIconConfigure,
                               .placement = 0x6030};
constexpr DWORD kSeparatorAfterTasks = 0x9000;
constexpr DWORD kSeparatorAfterConfigure = 0x6000;

// The buttons reuse the commands of the menu entries and differ in placement, so one registration
// for each command covers both.
constexpr MenuEntry kConfigureButton = kConfigure.placedAt(0x1E01);
constexpr DWORD kSeparatorAfterConfigureButton = 0x1800;
constexpr DWORD kSeparatorBeforeTaskButtons = 0x0F00;
constexpr MenuEntry kCreateTaskButton = kCreateTask.placedAt(0x0C01);
constexpr MenuEntry kConfigureTEDSButton = kConfigureTEDS.placedAt(0x0601);

/// The driver lists these among a device's pages, but the sheet does not show them.
constexpr std::wstring_view kHiddenPages[] = {L"DeviceGeneralPage1.gxt", L"DeviceXTBPage1.gxt",
                                              L"ModuleConfigGeneral.gxt"};

constexpr char kTEDSPanel[] = "ConfigureTEDS.gxt";
/// Below the explorer's folder. It tells the assistant which device the next task is for.
constexpr char kPresetDeviceProgram[] =
    R"(assistants\trelloq\common\supportfiles\automationGXs.pvb\subSetDefaultDeviceGUID.gx)";
constexpr DWORD kPresetPollMilliseconds = 5;

// An empty name counts as hidden, so a blank entry in the driver's list yields no page. Case does
// not matter: "devicegeneralpage1.GXT" is hidden too.
bool isHiddenPage(std::wstring_view page) noexcept
{
    return page.empty() || std::ranges::any_of(kHiddenPages, [&](auto hidden) { return equalsNoCase(page, hidden); });
}

} // namespace

void CMeasurementDevice::RegisterCommands(CommandTables& commands)
{
    commands.add(kConfigure.command, &CMeasurementDevice::OnConfigure, &CMeasurementDevice::OnUpdateConfigure);
    commands.add(kConfigureTEDS.command, &CMeasurementDevice::OnConfigureTEDS,
                 &CMeasurementDevice::OnUpdateConfigureTEDS);
    commands.add(kCreateTask.command, &CMeasurementDevice::OnCreateTask, &CMeasurementDevice::OnUpdateCreateTask);
}

void CMeasurementDevice::LoadFromStorage(tStatus2& status)
{
    CvlTKFuiItemBase::LoadFromStorage(status);
    // The class is not asked after a failed load, and the members below keep their earlier values.
    if (status.isError())
        return;

    m_toolbarSeparator = HasPropertyFlag();
    // HasTelvoHelp is tested first: when it is false the attribute is not read, and neither the
    // menu nor the toolbar offers a task.
    m_createsTasks = HasTelvoHelp() && nVLDPAI100::getSDCClassAttributeBool(targetHost().c_str(), deviceClass(),
                                                                            kClassAttrTaskCreation, status) != 0;
    m_configPages = GetConfigPages(status);
    // The list is already filtered here. A device whose only page is "DeviceGeneralPage1.gxt"
    // therefore has no Configure entry at all.
    m_hasConfigPages = !m_configPages.empty();
    m_supportsTEDS = HasTEDSSupport();
}

std::vector<std::wstring> CMeasurementDevice::GetConfigPages(tStatus2& status) const
{
    std::vector<std::wstring> pages;
    tWCharArrayItemAdder adder(pages);
    nVLDPAI100::getSDCClassAttribute1DString(targetHost().c_str(), deviceClass(), kClassAttrConfigPages, adder, status);
    // Filtering must wait until the adder has filled the list. Doing it here keeps m_configPages
    // and m_hasConfigPages in agreement.
    std::erase_if(pages, isHiddenPage);
    return pages;
}

bool CMeasurementDevice::HasTEDSSupport() const
{
    std::vector<unsigned long> flags;
    tNumericArrayItemAdder adder(flags);
    tStatus2 dropped;
    nVLDPAI100::getSDCClassAttribute1DBool(targetHost().c_str(), deviceClass(), kClassAttrTEDSSupport, adder, dropped);
    // The attribute is a list, and a single 1 in it is enough: 0, 0, 1 gives true. An empty list,
    // as when the driver delivers nothing, gives false.
    return std::ranges::find(flags, 1UL) != flags.end();
}

bool CMeasurementDevice::HasPropertyFlag() const
{
    const auto bag = GetDevicePropertyBag();
    // Tested in this order, so that a device without a bag, or with a bag that lacks the tag,
    // gives false before a value is read.
    return bag && bag->HasTag(kTagToolbarSeparator) && bag->GetBool(kTagToolbarSeparator);
}

void CMeasurementDevice::OnPopupMenu(MenuWriter& menu)
{
    CvlTKFuiItemBase::OnPopupMenu(menu);
    if (m_createsTasks)
        menu.add(kCreateTask);
    if (m_supportsTEDS)
        menu.add(kConfigureTEDS);
    if (m_createsTasks || m_supportsTEDS)
        menu.addSeparator(kSeparatorAfterTasks);
    if (m_hasConfigPages)
        menu.add(kConfigure);
    // Added in every case, whereas the separator above needs at least one of the two entries
    // before it.
    menu.addSeparator(kSeparatorAfterConfigure);
}

void CMeasurementDevice::OnToolbar(MenuWriter& toolbar)
{
    CvlTKFuiItemBase::OnToolbar(toolbar);
    if (m_hasConfigPages) {
        toolbar.add(kConfigureButton);
        // In the toolbar this separator depends on the button and is left out with it.
        toolbar.addSeparator(kSeparatorAfterConfigureButton);
    }
    if (m_toolbarSeparator)
        toolbar.addSeparator(kSeparatorBeforeTaskButtons);
    if (m_createsTasks)
        toolbar.add(kCreateTaskButton);
    if (m_supportsTEDS)
        toolbar.add(kConfigureTEDSButton);
}

void CMeasurementDevice::OnConfigure()
{
    // A session that does not open is not the save's failure, nor one to report: the pages edit the device without
    // it, and OK still saves what the user entered there.
    tStatus2 dropped;
    const std::uint32_t uiSession = GetConfigUISession(dropped);
    const auto services = hostServices();
    CGXPropSheet sheet(storageObject(), hardwareSession(), uiSession, nullptr, hostLink(), getMainWindow(services));
    const std::string title = sheetTitle();
    sheet.SetCaption(title);

    bool hasPages = false;
    for (const std::wstring& page : m_configPages) {
        // A page whose program does not exist is left out, and the others are still shown.
        if (const std::string spec = narrow(page); tTKFuiProviderUtils::programExists(spec)) {
            sheet.AddPage(spec);
            hasPages = true;
        }
    }
    // The driver may list pages of which none exists here. The user then gets a message in place
    // of an empty sheet.
    if (!hasPages)
        return showMessageBox(services, LoadProviderString(IDS_UNABLE_TO_LAUNCH_DIALOG), widen(title), MB_OK);
    // The provider may shut down while the sheet is up, since a modal dialog keeps handling
    // messages. Then nothing is saved or reset, even after OK.
    if (sheet.DoModal() != IDOK || hasShutDown(provider().get()))
        return;

    tStatus2 status;
    pvSaveConfiguration(hardwareSession(), status.codeWord());
    if (status.isError())
        showErrorBox(hostServices(), kBlankText, IDS_CONFIGURATION, status);
    // The sheet decides whether a reset is due. It comes after the save, so that the new
    // configuration is stored first, but it does not depend on the save's success.
    if (sheet.ResetDeviceOnExit())
        resetDevice();
}

std::string CMeasurementDevice::sheetTitle() const
{
    // A title that lacks a word is no reason not to save what the user enters.
    tStatus2 dropped;
    const std::wstring product = getClassAttributeText(targetHost(), deviceClass(), kClassAttrProductText, dropped);
    // With the texts "Configuration" and "P-10" and a device named "Dev1", the title is
    // "Configuration: P-10 Dev1".
    return formatText("%s: %s %s", loadNarrowString(IDS_CONFIGURATION).c_str(), narrow(product).c_str(),
                      narrow(ReadDeviceName(dropped)).c_str());
}

void CMeasurementDevice::resetDevice() const
{
    tStatus2 status;
    nVLDPAI100::deviceReset(itemGuid(), narrow(targetHost()).c_str(), status);
    if (status.isError())
        showErrorBox(hostServices(), IDS_DEVICE_RESET_FAILED, IDS_RESET_DEVICE, status);
}

void CMeasurementDevice::OnConfigureTEDS()
{
    if (!isUsable())
        return;

    tStatus2 status;
    // Declared before the panel, so it is destroyed after it: the panel uses this session for as
    // long as it exists.
    const UniqueConfigUISession session(
        nVLDPAI100::getConfigUISession(targetHost().c_str(), nVLDPAI100::kForInMemoryWork, status));
    GUID inMemory{};
    // The panel edits an in-memory copy, where the device goes by another id. The driver's id is
    // therefore matched to the in-memory one, which is what the panel is given.
    nVLDPAI100::getMatchingGUIDFromInMemoryStorage(session.get(), GetDriverObjectID(status), &inMemory, status);
    const auto services = hostServices();
    CModalGX2 modal(kTEDSPanel, nullptr, 0, session.get(), hostLink(), getMainWindow(services), status);
    // One test answers for the session, the matching of the id and the loading of the panel, since
    // all three report into status.
    if (status.isError())
        return showErrorBox(services, IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_TEDS_INTERFACE, status);

    // Must be written before the panel runs, so that it starts with its device.
    modal.controls().write(control::kOvsObject, inMemory);
    modal.RunModal();
    // Sent however the panel was closed, as its result is not looked at.
    notifyItem(hostServices(), moniker(), kNotifyStateChanged);
}

CvlComPtr<IvlPVBroker> CMeasurementDevice::GetBroker(tStatus2& status)
{
    // The broker is kept after the first success. A failure leaves m_broker null, so the next call
    // tries again.
    if (!m_broker) {
        // A library without its version ini takes version 0; only a missing broker is a failure.
        tStatus2 dropped;
        m_broker = getExplorerBroker(tTKFuiProviderUtils::getConfigLibraryVersion(dropped));
    }
    if (!m_broker)
        setStatus(status, kStatusResourceUnavailable);
    return m_broker;
}

void CMeasurementDevice::OnCreateTask()
{
    if (!isUsable())
        return;

    tStatus2 status;
    const auto broker = GetBroker(status);
    const std::string folder = tTKFuiProviderUtils::getExplorerDirectory(status);
    // Both the broker and the folder are needed to open the preset program, so one test covers the
    // two.
    if (status.isError())
        return showErrorBox(hostServices(), IDS_UNABLE_TO_LAUNCH_DIALOG, IDS_TELVO, status);

    // It stays open during CreateNew, since the assistant reads the device from it.
    const OpenPanel preset(broker, widen(folder + kPresetDeviceProgram));
    if (!preset)
        return;
    const Panel panel = preset.panel();
    // The device goes in before the program is started, because the program passes it on as the
    // default for the next task.
    panel.write(control::kDeviceGuid, itemGuid());
    panel.call(&IvlPVBroker::RunGX, FALSE);
    // The call above does not wait for the program to end, so its state is polled here, with 5 ms
    // between two looks. A state that cannot be read counts as finished, so a lost program does
    // not keep the loop going.
    while (panel.isRunning().value_or(false))
        Sleep(kPresetPollMilliseconds);

    // The new task belongs to the data folder of the device's own machine, which may be a remote
    // one.
    const VLIM parent = makeMoniker(targetHost().c_str(), kDataFolder);
    if (const auto services = hostServices())
        services->CreateNew(&parent, kDataFolder, kCreateKindTask, 0);
}

STDMETHODIMP CMeasurementDevice::WriteReport(const wchar_t* machine, OvkWord, OvkWord, IovReportWriter* writer) noexcept
{
    if (!writer)
        return E_POINTER;
    return guarded([&] {
        // A copy of the item's status: an earlier failure of the item carries into the report,
        // while errors of the report do not stay on the item.
        tStatus2 status = itemStatus();
        const GUID device = GetDriverObjectID(status);
        tStorageClass storageClass = kStorageNone;
        {
            // The guard covers only the lookup and ends with the block, so the storage is not
            // locked while the report is written.
            const tStorageReadGuard read(driverSession(status), status);
            storageClass = nVLDPAI100::getStorageClassForObject(read.reader(), device, status);
        }
        writeObjectReport(machine, itemGuid(), storageClass, *writer, status);
        if (status.isError())
            return E_FAIL;

        std::vector<GUID> children;
        {
            // The ids are collected in full and the guard is released before writeChildReports
            // takes guards of its own for the children.
            tSSRawGUIDItemAdder adder(children);
            const tStorageReadGuard read(driverSession(status), status);
            nVLDPAI100::getObjectChildren(read.reader(), device, adder, status);
        }
        return writeChildReports(machine, children, *writer, status);
    });
}

HRESULT CMeasurementDevice::writeChildReports(const wchar_t* machine, const std::vector<GUID>& children,
                                              IovReportWriter& writer, tStatus2& status)
{
    for (const GUID& child : children) {
        if (isNull(child))
            continue;
        // Each child starts from a copy, so the failure of one does not stop the report of the
        // next.
        tStatus2 childStatus = status;
        GUID classId{};
        {
            const tStorageReadGuard read(driverSession(childStatus), childStatus);
            classId = nVLDPAI100::getClassIDForObject(read.reader(), child, childStatus);
        }
        // Only children of a container class are reported. The test needs the class id, which is
        // why it is read first, under a guard that has ended by now.
        if (nVLDPAI100::getSDCClassIsType(targetHost().c_str(), classId, kClassContainer, childStatus))
            writeObjectReport(machine, child, kStorageModule, writer, childStatus);
    }
    // The device's own part is written by now, so a child that fails does not turn the whole
    // report into a failure.
    return S_OK;
}
