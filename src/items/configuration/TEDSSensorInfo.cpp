/*
 * Presents one stored sensor data sheet: its label, icon, datasheet panel and deletion. The label
 * joins two attributes of the storage object, the second translated through a table, and the icon
 * follows a flag of the first parent. Reads made for display drop their errors, so the entry still
 * gets a label and an icon when one fails. OnDelete does test its status, but has its own way of
 * answering a failure.
 */
#include "items/configuration/TEDSSensorInfo.h"

#include "framework/provider/Resources.h"
#include "panels/GXTKFItemView.h"
#include "resources/ResourceIds.h"
#include "support/ui/WinApp.h"
#include "surroundings/host/HostServices.h"

namespace {

constexpr MenuEntry kDelete{.command = "{625DE3A7-B03C-4ECD-BE8C-FC0BA82005F0}"_guid,
                            .text = IDS_DELETE,
                            .status = kBlankText,
                            .icon = kExplorerIconDelete,
                            .placement = 0x6040};
// Shares its command with the menu entry, so the one handler in RegisterCommands serves both.
constexpr MenuEntry kDeleteButton = kDelete.placedAt(0x1801);
constexpr DWORD kSeparatorPlacement = 0x600;

constexpr wchar_t kDatasheetPanel[] = L"TEDSDatasheetView.gxt";
constexpr std::size_t kLongestName = 1023;

/// A measurement type as the store has it, and the text that shows it in the user's language.
struct MeasurementType {
    std::wstring_view stored;
    int textId;
};

// The stored texts are keys and must match the store exactly. Only the text behind textId follows
// the user's language.
constexpr MeasurementType kMeasurementTypes[] = {
    {L"AI:Acceleration", IDS_SENSOR_ACCELERATION},
    {L"AI:Acceleration or Force", IDS_SENSOR_ACCELERATION_OR_FORCE},
    {L"AI:Microphone", IDS_SENSOR_MICROPHONE},
    {L"AI:Voltage", IDS_SENSOR_VOLTAGE},
    {L"AI:Current", IDS_SENSOR_CURRENT},
    {L"AI:Resistance", IDS_SENSOR_RESISTANCE},
    {L"AI:Custom Voltage with Excitation", IDS_SENSOR_CUSTOM_VOLTAGE},
    {L"AI:Bridge", IDS_SENSOR_BRIDGE},
    {L"AI:LVDT or RVDT", IDS_SENSOR_LVDT_OR_RVDT},
    {L"AI:Strain Gage", IDS_SENSOR_STRAIN_GAGE},
    {L"AI:Temperature:Thermocouple", IDS_SENSOR_THERMOCOUPLE},
    {L"AI:Temperature:RTD", IDS_SENSOR_RTD},
    {L"AI:Temperature:Thermistor Iex or Vex", IDS_SENSOR_THERMISTOR},
};

int textIdOf(std::wstring_view storedType) noexcept
{
    // "AI:Bridge" finds its row, but "ai:bridge" does not. A type that the table lacks, and an
    // empty one, gives IDS_SENSOR_OTHER.
    const auto* type = std::ranges::find(kMeasurementTypes, storedType, &MeasurementType::stored);
    return type == std::end(kMeasurementTypes) ? IDS_SENSOR_OTHER : type->textId;
}

} // namespace

void CTEDSSensorInfo::RegisterCommands(CommandTables& commands)
{
    commands.add(kDelete.command, &CTEDSSensorInfo::OnDeleteCommand);
}

void CTEDSSensorInfo::OpenSessions(tStatus2& status)
{
    CTelvoAPIObj::OpenSessions(status);
    // The cleared bit goes with SetName, which accepts a name and ignores it.
    m_flags = (m_flags | kItemDeletable) & ~kItemRenamable;
}

void CTEDSSensorInfo::OnPopupMenu(MenuWriter& menu)
{
    menu.add(kDelete);
}

void CTEDSSensorInfo::OnToolbar(MenuWriter& toolbar)
{
    toolbar.add(kDeleteButton);
    toolbar.addSeparator(kSeparatorPlacement);
}

STDMETHODIMP CTEDSSensorInfo::GetName(BSTR* name) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, name));
        tStatus2 dropped;
        std::wstring sensor;
        std::wstring type;
        const tOvsObjectRef entry(storageObject());
        entry.getStringAttribute(kAttrDeviceIdentifier, sensor, dropped);
        // What is the name of any other object is the measurement type of a sensor.
        entry.getStringAttribute(kAttrName, type, dropped);

        // A sensor "Mic1" of type "AI:Microphone" becomes "Mic1", a colon, two spaces and the text
        // of IDS_SENSOR_MICROPHONE. If a read fails, its string stays empty and the rest still
        // forms a label.
        const std::string text = narrow(sensor) + ":  " + loadNarrowString(textIdOf(type));
        // The cut is made on the narrow text, before it is widened.
        return handOut(widen(cutToFit(text, kLongestName)), name);
    });
}

STDMETHODIMP CTEDSSensorInfo::GetIcon(long state, HICON* icon) noexcept
{
    if (isOverlay(state))
        return CovItemUI::GetIcon(state, icon);
    // The version is tested first, so the parent is not read when it is incompatible.
    const bool flagged = isVersionCompatible() && parentHasTEDSFlag();
    return LoadResourceIcon(provider().get(), flagged ? IDI_TEDS_SIMULATED : IDI_TEDS, icon);
}

bool CTEDSSensorInfo::parentHasTEDSFlag() const noexcept
{
    tStatus2 status;
    const auto parents = tOvsObjectRef(storageObject()).getReferenceArray(kAttrParents, status);
    // The first parent alone decides. The empty test must come before front(), which is undefined
    // on an empty array.
    return !parents.empty() && tOvsObjectRef(parents.front()).getU32Attribute(kAttrTEDSFlag, status) != 0;
}

HRESULT CTEDSSensorInfo::OnGetViews(DWORD flags, ItemViews& views)
{
    // The datasheet panel works through the configuration session, so after a failed open the base
    // provides the views.
    if (openStatus().isError())
        return CTelvoAPIObj::OnGetViews(flags, views);

    // If no view can be created, the list stays as it was and the call still succeeds.
    if (const auto view = createPanelView()) {
        tStatus2 dropped;
        const std::uint32_t configHandle = GetMHWConfigHandle(dropped);
        view->Init(this, configHandle, GetConfigUISession(dropped), kDatasheetPanel, IDI_TEDS);
        views.emplace_back(view);
    }
    return S_OK;
}

HRESULT CTEDSSensorInfo::OnDelete(bool noConfirm)
{
    tStatus2 status;
    const GUID id = tOvsObjectRef(storageObject()).getID(status);
    // noConfirm is tested first, so a caller that sets it gets no question.
    if (!noConfirm && askUser(hostServices(), IDS_ASK_DELETE_TEDS, IDS_CONFIRM_TEDS_DELETION, MB_YESNO) != IDYES)
        return S_FALSE;

    // Created after the question, so that the hourglass shows during the deletion and not while
    // the user decides. Its destructor brings the old cursor back.
    const CWaitCursor wait;
    deleteDriverObjects(GetSession(status), {&id, 1}, status);
    // On purpose, a failure is answered like a deletion that the user declined.
    return status.isError() ? S_FALSE : S_OK;
}
