#pragma once

// The driver's configuration library (vltlxfu.dll, delay-loaded). A call that is handed an error does nothing.
// An empty machine name is the local machine. The exact signatures are chosen here.

#include "sdk/driver/Catalogue.h"
#include "sdk/driver/Status.h"

struct IovsStorage;

using tSSRawGUID = GUID;

namespace nVLMS100 {
class iStorageSession;
class tStorageSessionReaderWithLock;
class tStorageSessionWriterWithLock;
} // namespace nVLMS100

namespace nVLDPAI100 {

using nVLMS100::iStorageSession;
using tReader = nVLMS100::tStorageSessionReaderWithLock;
using tWriter = nVLMS100::tStorageSessionWriterWithLock;

/// Receives the results of a call, one by one.
template <class T>
class iItemAdder {
public:
    virtual ~iItemAdder() = default;
    virtual void add(T item, tStatus2& status) noexcept = 0;
};

using tTextAdder = iItemAdder<const wchar_t*>;

// Sessions.
iStorageSession* getSession(const wchar_t* machine, tStatus2& status);
void releaseSession(iStorageSession* session, tStatus2& status);
inline constexpr std::uint32_t kNoInMemoryWork = 0;
inline constexpr std::uint32_t kForInMemoryWork = 1; ///< objects will be created or edited before they are saved
std::uint32_t getConfigUISession(const wchar_t* machine, std::uint32_t forInMemoryWork, tStatus2& status);
void releaseConfigUISession(std::uint32_t uiSession, tStatus2& status);
/// The handle stays the session's.
std::uint32_t getMHWConfigHandleForSession(iStorageSession* session, tStatus2& status);
/// The reference stays the session's.
IovsStorage* getIovStoragePtrForSession(iStorageSession* session, tStatus2& status);
void translateGUIBlobIDToObjectIDForSession(iStorageSession* session, const tSSRawGUID& blob, tSSRawGUID* object,
                                            tStatus2& status);
/// GUID_NULL for an object that the tree does not show.
tSSRawGUID getGUIBlobIDForSession(iStorageSession* session, tStorageClass storageClass, const wchar_t* name,
                                  tStatus2& status);

// Reads.
tReader* beginReadOperation(iStorageSession* session, tStatus2& status);
void endReadOperation(tReader* reader, tStatus2& status);
tStorageClass getStorageClassForObject(tReader* reader, const tSSRawGUID& object, tStatus2& status);
tSSRawGUID getClassIDForObject(tReader* reader, const tSSRawGUID& object, tStatus2& status);
void getObjectChildren(tReader* reader, const tSSRawGUID& object, iItemAdder<tSSRawGUID>& children, tStatus2& status);
void appendDependentObjects(tReader* reader, const tSSRawGUID& object, tStorageClass dependantClass,
                            iItemAdder<tSSRawGUID>& dependants, tStatus2& status);
void getObjectName(tReader* reader, const tSSRawGUID& object, tTextAdder& name, tStatus2& status);
std::uint32_t getObjectU32Property(tReader* reader, const tSSRawGUID& object, tAttributeID property, tStatus2& status);
std::uint64_t getLastChangeNumber(tReader* reader, tStatus2& status);
/// Above 0 for an invalid object; `reason` then says why.
std::int32_t isObjectInInvalidState(tReader* reader, const tSSRawGUID& object, tStatus2& reason, tStatus2& status);

// Writes. What has not been saved when the operation ends is dropped.
tWriter* beginWriteOperation(iStorageSession* session, tStatus2& status);
void endWriteOperation(tWriter* writer, tStatus2& status);
void setObjectName(tWriter* writer, const tSSRawGUID& object, const wchar_t* name, std::uint32_t fixDependants,
                   tStatus2& status);
void deleteObject(tWriter* writer, const tSSRawGUID& object, std::uint32_t flag, tStatus2& status);
void save(tWriter* writer, tStatus2& status);

// Objects in the memory of a configuration-UI session.
void getMatchingGUIDFromInMemoryStorage(std::uint32_t uiSession, const tSSRawGUID& stored, tSSRawGUID* inMemory,
                                        tStatus2& status);
void createNewObjectForInMemoryStorageSession(std::uint32_t uiSession, const tSSRawGUID& deviceClass,
                                              const tSSRawGUID& second, tStorageClass storageClass, bool simulated,
                                              OvkWord, tSSRawGUID* inMemory, tStatus2& status);
void setInMemoryStorageAttributeU32(std::uint32_t uiSession, const tSSRawGUID& inMemory, tAttributeID attribute,
                                    std::uint32_t value, tStatus2& status);
void setDefaultNameForPXIDevice(std::uint32_t uiSession, const tSSRawGUID& inMemory, std::int32_t chassis,
                                std::int32_t slot, tStatus2& status);
void saveObjectInSourceStorage(std::uint32_t uiSession, const tSSRawGUID& inMemory, tSSRawGUID* stored,
                               tStatus2& status);

// Device classes. The array forms add once for each element.
std::uint32_t getSDCClassAttributeBool(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                       tStatus2& status);
std::int32_t getSDCClassAttributeI32(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                     tStatus2& status);
std::uint32_t getSDCClassAttributeU32(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                      tStatus2& status);
void getSDCClassAttributeString(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                tTextAdder& value, tStatus2& status);
void getSDCClassAttribute1DString(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                  tTextAdder& values, tStatus2& status);
void getSDCClassAttribute1DBool(const wchar_t* machine, const tSSRawGUID& deviceClass, tAttributeID attribute,
                                iItemAdder<unsigned long>& values, tStatus2& status);
std::uint32_t getSDCClassIsType(const wchar_t* machine, const tSSRawGUID& deviceClass, const tSSRawGUID& base,
                                tStatus2& status);

// Chassis synchronisation.
inline constexpr double kNoTimeout = -1.0;
void getZELQSyncConnections(const wchar_t* target, tTextAdder& connections, tStatus2& status);
void addZELQSyncConnections(const wchar_t* target, const wchar_t* connections, tStatus2& status);
void removeZELQSyncConnections(const wchar_t* target, const wchar_t* connections, tStatus2& status);
void openZELQSyncSession(const wchar_t* target, std::uint32_t* syncSession, tStatus2& status);
void doZELQSyncAutoConfig(std::uint32_t syncSession, double timeout, tTextAdder& result, tStatus2& status);
void doZELQSyncFindDisconnected(std::uint32_t syncSession, double timeout, tTextAdder& result, tStatus2& status);
/// May be called while another thread is inside one of the two operations above.
void abortZELQSyncSessionOperation(std::uint32_t syncSession, tStatus2& status);
void closeZELQSyncSession(std::uint32_t syncSession, tStatus2& status);

/// One object of a report. The library fills it, and keeps its texts alive until it is destroyed.
struct tReportItem {
    tReportItem();
    tReportItem(const tReportItem&) = delete;
    tReportItem& operator=(const tReportItem&) = delete;
    ~tReportItem();

    const wchar_t* name = nullptr;
    const wchar_t* const* propertyNames = nullptr;
    const wchar_t* const* values = nullptr;
    const tAttributeID* attributeIds = nullptr;
    std::uint32_t count = 0;
    tStorageClass storageClass = kStorageNone;
    void* implementation = nullptr;
};

/// What the driver has to say about one object in a technical-support report.
class tReportSpec {
public:
    tReportSpec(const wchar_t* machine, const tSSRawGUID& object, std::int32_t language, tStorageClass storageClass,
                tStatus2& status);
    tReportSpec(const tReportSpec&) = delete;
    tReportSpec& operator=(const tReportSpec&) = delete;
    ~tReportSpec();

    void getRoot(tReportItem& root, tStatus2& status) const;
    std::uint32_t getNumChildren(tStatus2& status) const;
    void getChild(std::uint32_t index, tReportItem& child, tStatus2& status) const;

private:
    void* m_implementation = nullptr;
};

void getStatusString(const tStatus2& described, std::int32_t language, tTextAdder& text, tStatus2& status);
std::uint32_t isTelvoVersionCompatible(const wchar_t* machine, tStatus2& status);
void deviceReset(const tSSRawGUID& device, const char* machine, tStatus2& status);

namespace nStorageSessionHelpers {
void reassignDeviceNames(iStorageSession* session, tStatus2& status);
}

} // namespace nVLDPAI100

namespace nVLMERC100 {

/// Writes the driver's report on a status, in the language of a string-pack class.
class tErrorReporter {
public:
    explicit tErrorReporter(const char* stringPack);
    tErrorReporter(const tErrorReporter&) = delete;
    tErrorReporter& operator=(const tErrorReporter&) = delete;
    ~tErrorReporter();

    void createErrorReport(const tStatus2& described, const wchar_t* prefix, nVLDPAI100::tTextAdder& report);

private:
    void* m_implementation = nullptr;
};

} // namespace nVLMERC100
