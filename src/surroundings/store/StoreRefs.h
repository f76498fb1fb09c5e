#pragma once

// Holders of the explorer's stored objects that report into a status, the way the driver's calls do. Handed an error,
// an operation does nothing and gives an empty result; on an empty holder it sets kStatusMissingObject. Their codes
// carry no origin.

#include "sdk/driver/Status.h"
#include "sdk/explorer/Store.h"
#include "support/com/ComPtr.h"

#include <string>
#include <vector>

/// Puts a failure of the store into a status.
void setStoreResult(tStatus2& status, HRESULT result) noexcept;

class tOvsObjectRef {
public:
    tOvsObjectRef() noexcept = default;
    explicit tOvsObjectRef(CvlComPtr<IovsObject> object) noexcept : m_object(std::move(object)) {}

    IovsObject* get() const noexcept { return m_object.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_object); }

    GUID getID(tStatus2& status) const noexcept;
    CvlComPtr<IovsStorage> getStorage(tStatus2& status) const noexcept;
    CvlComPtr<IovsClass> getClass(tStatus2& status) const noexcept;
    /// The GUID of the object's class.
    GUID getClassID(tStatus2& status) const noexcept;
    /// The same for the class that getClass() gave.
    static GUID getClassID(IovsClass* objectClass, tStatus2& status) noexcept;

    /// Leaves `text` as it is when the store gives none.
    void getStringAttribute(DWORD attribute, std::wstring& text, tStatus2& status) const;
    std::uint32_t getU32Attribute(DWORD attribute, tStatus2& status) const noexcept;
    std::vector<CvlComPtr<IovsObject>> getReferenceArray(DWORD attribute, tStatus2& status) const noexcept;

private:
    CvlComPtr<IovsObject> m_object;
};

class tOvsStorageRef {
public:
    tOvsStorageRef() noexcept = default;
    explicit tOvsStorageRef(CvlComPtr<IovsStorage> storage) noexcept : m_storage(std::move(storage)) {}

    IovsStorage* get() const noexcept { return m_storage.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_storage); }

    CvlComPtr<IovsObject> getObject(GUID id, tStatus2& status) const noexcept;

private:
    CvlComPtr<IovsStorage> m_storage;
};

namespace nStorageUtils {

/// Finds a class or an object. The status gets kStoreNotPresent when there is neither.
CvlComPtr<IUnknown> getItemByGUID(const tOvsStorageRef& storage, GUID id, tStatus2& status) noexcept;

std::wstring getMachineName(const tOvsStorageRef& storage, tStatus2& status);

} // namespace nStorageUtils
