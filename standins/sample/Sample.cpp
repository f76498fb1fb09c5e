#include "standins/sample/Sample.h"

#include "sdk/SystemApi.h"
#include "standins/model/DriverCall.h"

namespace standin {
namespace {

using Attributes = std::map<tAttributeID, Value>;
using Texts = std::vector<std::wstring>;

// The report shows the values of these as links.
constexpr tAttributeID kReportedScale = 6112;
constexpr tAttributeID kReportedDevice = 4488;

constexpr ULONG kKindWithChassisViews = 9;

constexpr wchar_t kSettingsView[] = L"DeviceSettings.gxt";
constexpr wchar_t kPinoutView[] = L"7b1f3c52-9a44-4d0e-8c61-2f5e0d9a7b13.wpf";

GUID addProduct(const GUID& base, const std::wstring& product, Attributes attributes = {})
{
    attributes.try_emplace(kClassAttrProductText, product);
    attributes.try_emplace(kClassAttrViews, Texts{kSettingsView});
    attributes.try_emplace(kClassAttrTelvoHelp, ULONG{1});
    return addClass(base, product, std::move(attributes));
}

/// A product that measures, and so can be given a task.
GUID addInstrument(const GUID& base, const std::wstring& product, Attributes attributes = {})
{
    attributes.try_emplace(kClassAttrTaskCreation, ULONG{1});
    return addProduct(base, product, std::move(attributes));
}

Sample::Products addProducts()
{
    const auto onBus = [](LONG bus) { return Attributes{{kClassAttrBusKind, bus}}; };
    return {
        .multifunction =
            addInstrument(kClassDevice, L"VL-210 Multifunction Board",
                          {{kClassAttrViews, Texts{kSettingsView, L"deviceresourceview.gxt", kPinoutView}},
                           {kClassAttrConfigPages,
                            Texts{L"DeviceGeneralPage1.gxt", L"DeviceAccessoryPage.gxt", L"DevicePowerUpPage.gxt"}},
                           {kClassAttrTEDSSupport, std::vector<ULONG>{0, 1}},
                           {kClassAttrDriverHelp, L"telvodevices::Multifunction.html"},
                           {kClassAttrProviderHelpTopic, L"Telvo_Multifunction.html"}}),
        .pxiDigitizer = addInstrument(kClassDevice, L"VL-340 PXI Digitizer", onBus(kBusPXI)),
        .pxiExpressGenerator = addInstrument(kClassDevice, L"VL-360 PXI Express Generator", onBus(kBusPXIExpress)),
        .pxiSwitch = addProduct(kClassRelayonDevice, L"Relayon R4 PXI Switch", onBus(kBusPXI)),
        .zelqChassis = addProduct(kClassZELQChassis, L"ZELQ-8 USB Chassis"),
        .networkChassis = addProduct(
            kClassZELQChassis, L"ZELQ-4 Ethernet Chassis",
            {{kClassAttrBusKind, LONG{kBusNetwork}}, {kClassAttrViews, Texts{kSettingsView, L"NetworkConfig.gxt"}}}),
        .ferrow = addProduct(kClassFerrow, L"Ferrow F2 Field Unit"),
    };
}

void setProperty(const GUID& device, ULONG tag, Property value)
{
    model()->object(device).properties[tag] = std::move(value);
}

void addReport(const GUID& id, std::initializer_list<ReportLine> lines)
{
    const auto locked = model();
    auto& report = locked->driverObject(id).driver.report;
    report.insert(report.end(), lines);
}

GUID addSimulated(const GUID& product, const std::wstring& name, const GUID& parent = {})
{
    return addDevice(product, name, parent, {}, true);
}

GUID addMissing(const GUID& product, const std::wstring& name, const GUID& parent = {})
{
    const GUID device = addDevice(product, name, parent);
    setProperty(device, kTagPresent, LONG{0});
    return device;
}

GUID addNetworkDevice(const Sample& sample, const std::wstring& name, ULONG reservation, std::wstring_view machine = {})
{
    const GUID device = addDevice(sample.products.networkChassis, name, {}, machine);
    setProperty(device, kTagReservationState, reservation);
    setProperty(device, kTagReconnectBlocked, LONG{0});
    return device;
}

void addBoards(Sample& sample)
{
    const GUID multifunction = sample.products.multifunction;
    sample.bench = addDevice(multifunction, L"Bench");
    addReport(sample.bench, {{L"Serial Number", L"0x01A4F3C2"}, {L"Bus", L"PCI"}});
    sample.terminalBlock =
        addDevice(addProduct(kClassAccessory, L"VL-T16 Terminal Block"), L"TerminalBlock", sample.bench);

    sample.simulatedBoard = addSimulated(multifunction, L"SimulatedBoard");
    sample.missingBoard = addMissing(multifunction, L"MissingBoard");
    sample.failedBoard = addDevice(multifunction, L"FailedBoard");
    setProperty(sample.failedBoard, kTagDeviceState, kDeviceStateFailed);

    sample.digitizer = addDevice(sample.products.pxiDigitizer, L"Digitizer");
    addReport(sample.digitizer, {{L"Chassis", L"1"}, {L"Slot", L"3"}});
    sample.pocketMeter = addDevice(addInstrument(kClassStandaloneDevice, L"VL-80 USB Meter"), L"PocketMeter");
    setProperty(sample.pocketMeter, kTagDeviceState, kDeviceStateWarning);
    sample.carriedModule = addDevice(addInstrument(kClassCarriedDevice, L"VL-95 Module in a USB Sleeve"), L"Sleeve");
}

void addChassis(Sample& sample)
{
    sample.simulatedChassis = addSimulated(sample.products.zelqChassis, L"SimulatedChassis");
    setProperty(sample.simulatedChassis, kTagDeviceKind, kKindWithChassisViews);
    sample.zelqModule = addSimulated(addInstrument(kClassZELQModule, L"ZELQ-T4 Thermocouple Module"), L"Thermo",
                                     sample.simulatedChassis);

    sample.ferrow = addDevice(sample.products.ferrow, L"FieldUnit");
    sample.ferrowBank = addDevice(addInstrument(kClassFerrowBank, L"Ferrow Strain Bank"), L"StrainBank", sample.ferrow);

    const GUID amplifier = addInstrument(kClassKTRAModule, L"KTRA-A8 Amplifier",
                                         {{kClassAttrViews, Texts{kSettingsView, L"SigCondFirmwareUpdater.gxt"}}});
    sample.ktraChassis = addDevice(addProduct(kClassKTRAChassis, L"KTRA-12 Chassis"), L"Rack");
    sample.ktraModule = addDevice(amplifier, L"Amplifier", sample.ktraChassis);
    addMissing(amplifier, L"MissingAmplifier", sample.ktraChassis);

    sample.wqcCarrier = addSimulated(addProduct(kClassWQCCarrier, L"WQC-3 Carrier"), L"SimulatedCarrier");
    sample.wqcModule = addSimulated(addInstrument(kClassWQCModule, L"WQC-F1 Filter"), L"Filter", sample.wqcCarrier);

    sample.tedsCarrier = addDevice(addProduct(kClassTEDSCarrier, L"VL-S8 TEDS Interface"), L"SensorHub");
    sample.sensor = addSensor(L"Accel01", L"AI:Acceleration", sample.tedsCarrier);
    setAttribute(sample.tedsCarrier, kAttrTEDSFlag, ULONG{0});

    sample.relayon = addDevice(sample.products.pxiSwitch, L"Switch");
    const GUID card = addObject(
        addClass(kClassContainer, L"Relayon Matrix Card", {{kClassAttrStorageClass, LONG{kStorageRelayonCard}}}),
        L"Card1");
    addReport(card, {{L"Topology", L"4x16 matrix"}});
    model()->object(sample.relayon).driver.children.push_back(card);
}

void addScalesAndChannels(Sample& sample)
{
    sample.usedScale = addScale(L"VoltsToBar");
    addReport(sample.usedScale, {{L"Type", L"Linear"}, {L"Slope", L"2.5"}, {L"Scaled Units", L"bar"}});
    sample.unusedScale = addScale(L"Percent");
    addReport(sample.unusedScale, {{L"Type", L"Map Ranges"}, {L"Scaled Units", L"%"}});

    sample.usedChannel = addChannel(L"Pressure");
    addDependency(sample.usedChannel, sample.usedScale);
    addReport(sample.usedChannel, {{L"Device", L"Bench", kReportedDevice},
                                   {L"Measurement", L"Voltage"},
                                   {L"Custom Scale", L"VoltsToBar", kReportedScale}});
    sample.unusedChannel = addChannel(L"Temperature");
    addReport(sample.unusedChannel, {{L"Device", L"Thermo", kReportedDevice}, {L"Measurement", L"Thermocouple"}});
}

void addTasks(Sample& sample)
{
    sample.task10 = addTask(L"Task10");
    addReport(sample.task10, {{L"Timing", L"On demand"}});
    const GUID ownChannel = addObject(kClassDriverChannel, L"Vibration");
    addReport(ownChannel, {{L"Measurement", L"Acceleration"}, {L"Sensitivity", L"100 mV/g"}});
    model()->driverObject(sample.task10).driver.children.push_back(ownChannel);

    sample.task2 = addTask(L"Task2");
    addDependency(sample.task2, sample.usedChannel);
    addReport(sample.task2, {{L"Timing", L"Continuous"}, {L"Rate", L"1000 Hz"}});

    sample.invalidTask = addTask(L"InvalidTask");
    model()->driverObject(sample.invalidTask).driver.invalid = true;
    sample.protectedTask = addTask(L"ProtectedTask");
    model()->driverObject(sample.protectedTask).driver.properties = {{kTaskRenamable, 0}, {kTaskDeletable, 0}};
}

void addRemoteSystems(Sample& sample)
{
    addSystem(kWindowsSystem, L"Windows 10");
    sample.windowsDevice = addDevice(sample.products.multifunction, L"LineTester", {}, kWindowsSystem);
    sample.windowsTask = addTask(L"EndOfLine", kWindowsSystem);

    addSystem(kLinuxSystem, L"Linux");
    addDevice(sample.products.pxiDigitizer, L"Logger", {}, kLinuxSystem);
    sample.linuxNetworkDevice = addNetworkDevice(sample, L"Outpost", kNotReserved, kLinuxSystem);

    addSystem(kRealTimeSystem, L"Linux Real-Time");
    sample.realTimeChassis = addObject(kClassRTZELQChassis, L"RealTimeChassis");
    model()->system(kRealTimeSystem).chassis = sample.realTimeChassis;

    addSystem(kLockedSystem, L"Linux");
    addDevice(sample.products.multifunction, L"Guarded", {}, kLockedSystem);
    model()->system(kLockedSystem).locked = true;

    addSystem(kRefusingSystem, L"Windows 10");
    addDevice(sample.products.multifunction, L"Unreachable", {}, kRefusingSystem);
    model()->system(kRefusingSystem).sessionError = kErrorUnreachable;
}

} // namespace

Sample addSample()
{
    Sample sample{.products = addProducts()};
    addBoards(sample);
    addChassis(sample);
    sample.reservedHere = addNetworkDevice(sample, L"ReservedHere", kReservedByThisSystem);
    sample.unreserved = addNetworkDevice(sample, L"Unreserved", kNotReserved);
    sample.reservedElsewhere = addNetworkDevice(sample, L"ReservedElsewhere", kReservedByAnotherSystem);
    addScalesAndChannels(sample);
    addTasks(sample);
    addRemoteSystems(sample);
    return sample;
}

} // namespace standin
