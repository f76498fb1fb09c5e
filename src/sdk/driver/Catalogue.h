#pragma once

// The numbers and GUIDs by which the driver knows its objects. Their names are chosen here.

#include "sdk/Platform.h"

namespace nVLTLXA100 {
using tStorageClass = std::uint32_t;
using tAttributeID = std::uint32_t;
} // namespace nVLTLXA100

using nVLTLXA100::tAttributeID;
using nVLTLXA100::tStorageClass;

/// The driver's name among a system's software components, and among a device's owners.
inline constexpr wchar_t kTelvoComponent[] = L"telvo";

inline constexpr tStorageClass kStorageNone = 14794;
inline constexpr tStorageClass kStorageChannel = 14795;
inline constexpr tStorageClass kStorageTask = 14796;
inline constexpr tStorageClass kStorageScale = 14797;
inline constexpr tStorageClass kStorageDevice = 14798;
inline constexpr tStorageClass kStorageKTRAChassis = 14802;
inline constexpr tStorageClass kStorageModule = 14804;
inline constexpr tStorageClass kStorageWQCCarrier = 14805;
inline constexpr tStorageClass kStorageTEDSCarrier = 14807;
inline constexpr tStorageClass kStorageZELQChassis = 14810;
inline constexpr tStorageClass kStorageRelayonDevice = 15867;
inline constexpr tStorageClass kStorageRelayonCard = 15868;
inline constexpr tStorageClass kStorageFerrow = 16149;

// Attributes of a device class.
inline constexpr tAttributeID kClassAttrBusKind = 8998;
inline constexpr tAttributeID kClassAttrProductText = 10690;
inline constexpr tAttributeID kClassAttrTelvoHelp = 10821;
inline constexpr tAttributeID kClassAttrConfigPages = 10826;
inline constexpr tAttributeID kClassAttrViews = 10827;
inline constexpr tAttributeID kClassAttrStorageClass = 10865;
inline constexpr tAttributeID kClassAttrTEDSSupport = 10928;
inline constexpr tAttributeID kClassAttrTaskCreation = 12135;
inline constexpr tAttributeID kClassAttrProviderHelpTopic = 12189;
inline constexpr tAttributeID kClassAttrHelpReference = 12303;
inline constexpr tAttributeID kClassAttrDriverHelp = 12304;
inline constexpr tAttributeID kClassAttrExcluded = 12375;

// Values of kClassAttrBusKind.
inline constexpr std::int32_t kBusPXI = 12583;
inline constexpr std::int32_t kBusPXIExpress = 14706;
inline constexpr std::int32_t kBusNetwork = 14828;

// Attributes of a driver object.
inline constexpr tAttributeID kObjectAttrChassis = 9001;
inline constexpr tAttributeID kObjectAttrSlot = 9002;
inline constexpr tAttributeID kTaskRenamable = 8909;
inline constexpr tAttributeID kTaskDeletable = 8910;
inline constexpr tAttributeID kChannelRenamable = 8913;
inline constexpr tAttributeID kChannelDeletable = 8914;
inline constexpr tAttributeID kScaleRenamable = 8917;
inline constexpr tAttributeID kScaleDeletable = 8918;

// Attributes of the driver's objects in the explorer's store.
inline constexpr DWORD kAttrTaskOrChannelName = 0xB8C00013;
inline constexpr DWORD kAttrScaleName = 0xB8C00019;
inline constexpr DWORD kAttrDeviceIdentifier = 0xB8C00032; ///< of a TEDS sensor entry: the sensor's name
inline constexpr DWORD kAttrTEDSFlag = 0x58C00025;
inline constexpr DWORD kAttrState = 0x5AC00011;

// What the explorer's create-new flow can be asked to create.
inline constexpr GUID kCreateKindTask = "{4F4910A5-76B4-46AA-96E2-7741F5C54D92}"_guid;
inline constexpr GUID kCreateKindChannel = "{B3DE8520-C4FF-4A92-A054-4A05C72B33E5}"_guid;
inline constexpr GUID kCreateKindScale = "{CC4EB7B3-9EA3-43A0-AF2B-D32710D012DD}"_guid;

// Classes in the explorer's store. A task or a channel is there twice: as the driver's object, and as the object
// that the tree shows (its "GUI blob").
inline constexpr GUID kClassConfigurationObject = "{F302768F-260E-3855-1F72-E70E07DFBDBD}"_guid;
inline constexpr GUID kClassDriverChannel = "{4861B1BE-BFA3-3A27-BB54-C9FAA2C28C12}"_guid;
inline constexpr GUID kClassDriverTask = "{FAD58BD6-7C81-3FA5-892D-F57D8D08E76C}"_guid;
inline constexpr GUID kClassContainer = "{760BBD7E-AAA0-3B85-EB93-D128ECB5A7D2}"_guid;

inline constexpr GUID kClassChannel = "{B5F05770-7C71-3A03-C9FB-F73F35629FC1}"_guid;
inline constexpr GUID kClassTask = "{0A806145-1BF3-3A50-0B5E-F969F56C8E2A}"_guid;
inline constexpr GUID kClassScale = "{6DE678D3-3FAF-3CB6-ABFB-BE5963D42809}"_guid;
inline constexpr GUID kClassTEDSSensor = "{DC48BD6A-84B5-3E1E-7094-E6BE17B7B290}"_guid;
inline constexpr GUID kClassChannelFolder = "{014D50D9-3527-3F5D-09E7-B44F21657216}"_guid;
inline constexpr GUID kClassTaskFolder = "{AC3F0335-6D03-386D-B61C-FD4648B63F83}"_guid;
inline constexpr GUID kClassScaleFolder = "{93B8927F-613B-3E0E-0176-EFB242E53F49}"_guid;

inline constexpr GUID kClassDevice = "{FD0CEC60-8263-383F-D0AF-C3369715499C}"_guid;
inline constexpr GUID kClassAccessory = "{4AEE07F0-608E-3FD2-7A26-B8207214F283}"_guid;
inline constexpr GUID kClassZELQChassis = "{B61D6721-60CE-3A6D-F25C-B3893E7CC9C5}"_guid;
inline constexpr GUID kClassCarriedDevice = "{4D2281A2-F51A-3D86-1BB5-E51B0E1CD0FB}"_guid;
inline constexpr GUID kClassZELQModule = "{08E33CD6-13DC-3A39-16CB-E1215A713FB9}"_guid;
inline constexpr GUID kClassFerrow = "{B4A05A9C-458C-3BA9-346D-FE5F4D1C7761}"_guid;
inline constexpr GUID kClassFerrowBank = "{1790FA3D-876E-3F98-0207-D7DA345C7459}"_guid;
inline constexpr GUID kClassKTRAChassis = "{642EAEB9-AA16-3A36-A6E3-F7ABEE2FD50D}"_guid;
inline constexpr GUID kClassKTRAModule = "{EF389D48-09E3-3FE8-D3D6-B558427A533C}"_guid;
inline constexpr GUID kClassWQCCarrier = "{291A27E9-F917-3E4C-7A86-E006A9EB67C9}"_guid;
inline constexpr GUID kClassWQCModule = "{50B1B30A-5A5F-3FC8-1C7A-F6CAD548E37F}"_guid;
inline constexpr GUID kClassTEDSCarrier = "{984A8180-3AB4-3DC1-D624-ABCE49D9A7DB}"_guid;
inline constexpr GUID kClassStandaloneDevice = "{B1C4B7E8-3887-3FF6-6786-EB4573A6D9A7}"_guid;
inline constexpr GUID kClassRelayonDevice = "{C1B74069-2108-3D9C-6DBD-F106BC02CA2E}"_guid;
inline constexpr GUID kClassRTZELQChassis = "{64FC9343-69F3-11E1-80C9-ADEEF742659C}"_guid;
/// Accessories of this type are marked while they are present.
inline constexpr GUID kClassFlaggedAccessory = "{7DB1B78C-19C1-3F5B-04F0-D2E434AD6131}"_guid;
