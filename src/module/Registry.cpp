/*
 * Builds the table by which the provider finds the item class for an object. A record joins a kind
 * or class GUID to an item class and to a rule, which says for which machine or object it holds
 * and whether the item is created automatically. The order of the device records matters, because
 * the first match decides. The table is filled once, on the first request, and is read-only from
 * then on.
 */
#include "module/Registry.h"

#include "items/NetworkSecondaryCategory.h"
#include "items/configuration/ChannelCategory.h"
#include "items/configuration/ChannelUIItem.h"
#include "items/configuration/ScaleCategory.h"
#include "items/configuration/ScaleUIItem.h"
#include "items/configuration/TEDSSensorInfo.h"
#include "items/configuration/TaskCategory.h"
#include "items/configuration/TaskUIItem.h"
#include "items/devices/Accessory.h"
#include "items/devices/Ferrow.h"
#include "items/devices/FerrowBank.h"
#include "items/devices/KTRAChassis.h"
#include "items/devices/KTRAModule.h"
#include "items/devices/MeasurementDevice.h"
#include "items/devices/RTZELQChassisItem.h"
#include "items/devices/RelayonDevice.h"
#include "items/devices/TEDSCarrier.h"
#include "items/devices/WQCCarrier.h"
#include "items/devices/WQCModule.h"
#include "items/devices/ZELQChassis.h"
#include "items/devices/ZELQModule.h"
#include "provider/global/ProviderItem.h"
#include "provider/registry/ItemInfoRegistry.h"
#include "provider/wizard/CreateNewWizard.h"
#include "sdk/Exports.h"

namespace {

// Names for bare bool arguments: the first two set a rule's autoCreate, the last two are the final
// argument of enter for item records.
constexpr bool kAutomatic = true;
constexpr bool kOnRequest = false;
constexpr bool kLookUpFirst = true;
constexpr bool kUnbound = false;

// Same signature as remote, so that loops and enterDevice can take either as a function pointer.
// This one selects by a filter flag that compares the machine, the other by a predicate.
constexpr ItemRule local(bool autoCreate)
{
    return {.autoCreate = autoCreate, .filterFlags = kMachineMustEqual};
}

constexpr ItemRule remote(bool autoCreate)
{
    return {.autoCreate = autoCreate, .predicate = &CovProvider::IsRemote};
}

/// One object, on any machine.
constexpr ItemRule only(const GUID& objectId, bool autoCreate)
{
    return {.autoCreate = autoCreate, .requiredObjectId = objectId};
}

// Enters the class twice, once per target, with the same creation setting. The objects concerned
// are looked up by their storage class alone, without the condition that devices have.
template <class Item>
void enterStored(ItemInfoRegistry& registry, const GUID& storeClass, bool autoCreate)
{
    for (const auto target : {local, remote})
        registry.enter<CovpItemUIInfoT<Item>>(storeClass, target(autoCreate), kLookUpFirst);
}

/// The second record never makes an item, but puts the class on the provider's list of item classes.
template <class Item>
void enterDevice(ItemInfoRegistry& registry, const GUID& deviceClass, ItemRule (*target)(bool))
{
    const ItemConditionTest condition = &CvlTKFuiProvider::IsDeviceHandled;
    const DeviceRule device{.ownerName = kTelvoComponent, .condition = condition, .deviceClass = deviceClass};
    // Filed under the kind that all devices share, so deviceClass inside the rule is what tells
    // the device records apart. That is why the order of the calls to enterDevice counts.
    registry.enter<CovpDeviceItemOvsInfoT<Item>>(kKindDevice, target(kOnRequest), device);
    // Filed under the device class itself, and bound to the same condition as the first record, so
    // both accept the same devices.
    registry.enter<CovpItemCondInfoT<Item>>(deviceClass, target(kAutomatic), kLookUpFirst, condition);
}

ItemInfoRegistry BuildItemInfoRegistry()
{
    ItemInfoRegistry registry;

    registry.enter<CovpItemUIInfoT<CvlTKFuiProviderItem>>(kKindGlobalItem, only(kTelvoProviderId, kAutomatic),
                                                          kUnbound);
    // The wizard is offered for local and remote devices alike, but only under the provider's own
    // object ID.
    for (const GUID& category : {kCategoryDevice, kCategoryRemoteDevice})
        registry.enter<CovpBindableItemInfoT<CvlTKFuiCreateNewWizard>>(category, only(kTelvoProviderId, kAutomatic));

    // Sensors and the three folders are created automatically; the channels, tasks and scales
    // themselves only on request.
    enterStored<CTEDSSensorInfo>(registry, kClassTEDSSensor, kAutomatic);
    enterStored<CTelvoScaleCategory>(registry, kClassScaleFolder, kAutomatic);
    enterStored<CTelvoTaskCategory>(registry, kClassTaskFolder, kAutomatic);
    enterStored<CTelvoChannelCategory>(registry, kClassChannelFolder, kAutomatic);
    enterStored<CTelvoChannelUIItem>(registry, kClassChannel, kOnRequest);
    enterStored<CTelvoTaskUIItem>(registry, kClassTask, kOnRequest);
    enterStored<CTelvoScaleUIItem>(registry, kClassScale, kOnRequest);

    for (const GUID& folder : {kNetworkFolder, kRemoteNetworkFolder})
        registry.enter<CovpItemUIInfoT<CNetworkSecondaryCategory>>(kKindFolder, only(folder, kOnRequest), kUnbound);

    // The first class that a device derives from decides, so the most general one comes last.
    for (const auto target : {local, remote}) {
        enterDevice<Accessory>(registry, kClassAccessory, target);
        enterDevice<CZELQChassis>(registry, kClassZELQChassis, target);
        // CMeasurementDevice is entered for three device classes, here, for standalone devices and
        // for the general class. Each needs its own record, as the class GUID is part of the rule.
        enterDevice<CMeasurementDevice>(registry, kClassCarriedDevice, target);
        enterDevice<CZELQModule>(registry, kClassZELQModule, target);
        enterDevice<CFerrow>(registry, kClassFerrow, target);
        enterDevice<CFerrowBank>(registry, kClassFerrowBank, target);
        enterDevice<CKTRAChassis>(registry, kClassKTRAChassis, target);
        enterDevice<CKTRAModule>(registry, kClassKTRAModule, target);
        enterDevice<CWQCCarrier>(registry, kClassWQCCarrier, target);
        enterDevice<CWQCModule>(registry, kClassWQCModule, target);
        enterDevice<CTEDSCarrier>(registry, kClassTEDSCarrier, target);
        enterDevice<CMeasurementDevice>(registry, kClassStandaloneDevice, target);
        // Has to stay ahead of kClassDevice. Otherwise a switching device would match the general
        // record first and become a plain CMeasurementDevice, whose report leaves out a card that
        // the driver cannot describe instead of failing.
        enterDevice<CRelayonDevice>(registry, kClassRelayonDevice, target);
        enterDevice<CMeasurementDevice>(registry, kClassDevice, target);
    }
    // Entered for the local machine only, and as a plain item: neither a device record nor the
    // IsDeviceHandled condition applies to it.
    registry.enter<CovpItemUIInfoT<CvlRTZELQChassisItem>>(kClassRTZELQChassis, local(kAutomatic), kLookUpFirst);

    return registry;
}

} // namespace

const ItemInfoRegistry& itemInfoRegistry()
{
    // A static local is initialised exactly once even when several threads arrive together, which
    // matters because any thread may ask for a provider. If building throws, the next call tries
    // again.
    static const ItemInfoRegistry registry = BuildItemInfoRegistry();
    return registry;
}
