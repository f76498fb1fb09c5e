#include "framework/wizard/Categories.h"

#include "sdk/explorer/Wizard.h"

namespace {

constexpr GUID kInstrumentThirdId = "{5B21E4B0-5363-467D-A285-D7E9C0230311}"_guid;
constexpr GUID kHistoricalDataThirdId = "{7924AAF6-8346-43D9-B17A-4D6E481638CA}"_guid;
constexpr GUID kPalvoxTaskThirdId = "{F819863A-1003-450A-B040-5306A6BF0B22}"_guid;
constexpr GUID kSoftwareThirdId = "{05E3E629-ACC7-4A86-B73D-A7C0AEBCD94C}"_guid;

// The explorer has the third ids of the remote devices and the remote instruments the other way round.
constexpr OvkCategoryRow kCategories[] = {
    {"Data", kDataFolder, kCategoryData, kDataThirdId},
    {"Device", kDeviceFolder, kCategoryDevice, kDeviceThirdId},
    {"IVIInstrument", "{E4300422-34F9-44D6-80DE-DA2BA3251A54}"_guid, kCategoryIVIInstrument, kInstrumentThirdId},
    {"Scale", kScaleFolder, kCategoryScale, kScaleThirdId},
    {"HistoricalData", "{09CA0DD2-DDB8-11D3-80B3-0050DA649D5A}"_guid, kCategoryHistoricalData, kHistoricalDataThirdId},
    {"PalvoxTask", "{4BAEA889-C43D-43F9-82DC-822C39B28006}"_guid, kCategoryPalvoxTask, kPalvoxTaskThirdId},
    {"Software", "{61E9DD3D-08EE-4C40-93DD-FA8DA9041680}"_guid, "{D40EF5EB-564D-4ED8-ACDB-DCF2DDF5360C}"_guid,
     kSoftwareThirdId},
    {"RemoteSystem", "{2BFB3A10-B5A3-11D4-8122-0090276F59E1}"_guid, kCategoryRemoteSystem,
     "{0D637DBC-273E-4854-B080-5439AFAE41AD}"_guid},
    {"RemoteData", kRemoteDataFolder, "{43DC757E-5A98-45EC-B633-377DC443C1C6}"_guid, kDataThirdId},
    {"RemoteDevice", kRemoteDeviceFolder, kCategoryRemoteDevice, kInstrumentThirdId},
    {"RemoteIVIInstrument", "{06E5DA8E-D03E-47A0-B8A8-7B5ABEB93745}"_guid,
     "{568434D2-6001-4A60-BC35-2C869F4B711B}"_guid, kDeviceThirdId},
    {"RemoteScale", kRemoteScaleFolder, "{28B0C7C8-B204-4C8C-80A2-406C4FA46B1F}"_guid, kScaleThirdId},
    {"RemoteHistoricalData", "{5B32E3AD-ED54-443E-94A1-C15E1534BF0D}"_guid,
     "{D75E0A2F-D1BB-4BA7-81C4-FA40F5C8BAAA}"_guid, kHistoricalDataThirdId},
    {"RemotePalvoxTask", "{DAE3131E-5F17-44B6-A34D-D91EB345817C}"_guid, "{AB3A6122-FC4B-4D8D-928A-34DBA127F45B}"_guid,
     kPalvoxTaskThirdId},
    {"RemoteSoftware", "{16B09454-2A65-4063-8E25-F956A8C5C069}"_guid, "{E88AB2C3-125C-42A9-9BBD-799CD9C1A073}"_guid,
     kSoftwareThirdId},
};

} // namespace

const OvkCategoryRow* FindCategory(const GUID& key) noexcept
{
    for (const OvkCategoryRow& row : kCategories) {
        if (key == row.folderId || key == row.wizardCategory || key == row.thirdId)
            return &row;
    }
    return nullptr;
}
