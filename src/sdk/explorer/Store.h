#pragma once

// The explorer's configuration store (ovs.dll). Texts that it hands out are task memory.
// Except in IovsStorageObserver, the order of the operations is chosen here.

#include "sdk/Platform.h"

struct IovsObject;
struct IovsStorage;

inline constexpr HRESULT kStoreNotPresent = static_cast<HRESULT>(0x80040301);
inline constexpr HRESULT kStoreUnavailable = static_cast<HRESULT>(0x80040309);

// Attributes that any stored object may have.
inline constexpr DWORD kAttrName = 0xB8C0000B;
inline constexpr DWORD kAttrChildren = 0xEEC0000C;
inline constexpr DWORD kAttrParents = 0xEEC001A4;
inline constexpr DWORD kAttrRoutes = 0xE2C0400F; ///< the ids of the attributes whose objects extend the item

enum class OvsType : DWORD {
    None = 0,
    Int32 = 1,
    UInt32 = 2,
    Double = 3,
    String = 4,
    Reference = 5,
    Guid = 6,
    Opaque = 7,
    Int32Array = 8,
    UInt32Array = 9,
    DoubleArray = 10,
    StringArray = 11,
    ReferenceArray = 12,
    GuidArray = 13,
    Collection = 14,
};

struct IovsAttributeDefinition : IUnknown {
    STDMETHOD(GetType)(OvsType* type) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsAttributeDefinition> = "{9713E8C5-B26B-4269-8A7D-B178727EE26A}"_guid; // chosen here

struct IovsClass : IUnknown {
    STDMETHOD(GetID)(GUID* id) noexcept = 0;
    /// S_FALSE for a class that has none.
    STDMETHOD(GetBaseClass)(IovsClass** base) noexcept = 0;
    STDMETHOD(GetAttributeDefinition)(DWORD attribute, IovsAttributeDefinition** definition) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsClass> = "{09613980-DB02-4C3E-AEAA-91AC6891C46A}"_guid; // chosen here

inline constexpr DWORD kOvsIncludeBaseClasses = 1;

struct IovsObject : IUnknown {
    STDMETHOD(GetID)(GUID* id) noexcept = 0;
    STDMETHOD(GetClass)(IovsClass** objectClass) noexcept = 0;
    STDMETHOD(GetStorage)(IovsStorage** storage) noexcept = 0;
    /// S_OK for yes, S_FALSE for no.
    STDMETHOD(IsOfClass)(DWORD flags, GUID classId) noexcept = 0;

    STDMETHOD(GetInt32)(DWORD attribute, LONG* value) noexcept = 0;
    STDMETHOD(GetUInt32)(DWORD attribute, ULONG* value) noexcept = 0;
    STDMETHOD(GetDouble)(DWORD attribute, double* value) noexcept = 0;
    STDMETHOD(GetString)(DWORD attribute, wchar_t** value) noexcept = 0;
    STDMETHOD(GetReference)(DWORD attribute, IovsObject** value) noexcept = 0;

    // With a capacity of 0, `count` receives the number of elements there are; otherwise the number written.
    STDMETHOD(GetInt32Array)(DWORD attribute, ULONG capacity, LONG* values, ULONG* count) noexcept = 0;
    STDMETHOD(GetUInt32Array)(DWORD attribute, ULONG capacity, ULONG* values, ULONG* count) noexcept = 0;
    STDMETHOD(GetDoubleArray)(DWORD attribute, ULONG capacity, double* values, ULONG* count) noexcept = 0;
    STDMETHOD(GetStringArray)(DWORD attribute, ULONG capacity, wchar_t** values, ULONG* count) noexcept = 0;
    STDMETHOD(GetReferenceArray)(DWORD attribute, ULONG capacity, IovsObject** values, ULONG* count) noexcept = 0;
    STDMETHOD(GetGUIDArray)(DWORD attribute, ULONG capacity, GUID* values, ULONG* count) noexcept = 0;

    // Writes take effect when the storage commits.
    STDMETHOD(SetString)(DWORD attribute, const wchar_t* value) noexcept = 0;
    STDMETHOD(RemoveFromReferenceArray)(DWORD attribute, IovsObject* value) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsObject> = "{F43DF302-FF3D-11D2-BFF4-006097B78002}"_guid;

/// Called on a thread of the store's choice.
struct IovsStorageObserver : IUnknown {
    STDMETHOD(BeginChangeBatch)(IovsStorage* storage) noexcept = 0;
    STDMETHOD(EndChangeBatch)(IovsStorage* storage) noexcept = 0;
    STDMETHOD(Method5)(OvkWord) noexcept = 0;
    STDMETHOD(OnObjectNotification)(IovsStorage* storage, IovsObject* object) noexcept = 0;
    STDMETHOD(Method7)(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(OnObjectChanged)
    (IovsStorage* storage, IovsObject* object, ULONG count, const DWORD* attributes) noexcept = 0;
    STDMETHOD(Method9)(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsStorageObserver> = "{F43DF305-FF3D-11D2-BFF4-006097B78002}"_guid;

inline constexpr DWORD kOvsAdviseByClass = 8;

/// The store of one machine.
struct IovsStorage : IUnknown {
    STDMETHOD(GetMachineName)(wchar_t** name) noexcept = 0;
    STDMETHOD(Commit)(OvkWord, OvkWord) noexcept = 0;
    STDMETHOD(Rollback)() noexcept = 0;
    STDMETHOD(RemoveObject)(GUID id, BOOL* removed) noexcept = 0;
    STDMETHOD(GetObject)(GUID id, IovsObject** object) noexcept = 0;
    /// Finds a class or an object; kStoreNotPresent when there is neither.
    STDMETHOD(LookupByGUID)(GUID id, IUnknown** found) noexcept = 0;
    STDMETHOD(AdviseObserver)(DWORD flags, GUID classId, IovsStorageObserver* observer) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsStorage> = "{F43DF304-FF3D-11D2-BFF4-006097B78002}"_guid;

/// The form in which items keep their storage.
struct IovsStorage2 : IovsStorage {};
template <>
inline constexpr IID iidOf<IovsStorage2> = "{016A1C62-19F1-11D3-BFFD-006097B78002}"_guid;

struct IovsStorageNotify : IUnknown {
    /// Undoes `count` of the observer's advises.
    STDMETHOD(RemoveObserver)(IovsStorageObserver* observer, ULONG count) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovsStorageNotify> = "{EC7418F8-7827-4C35-B930-6B9499A0315A}"_guid;

inline constexpr DWORD kOvsRequestNamedStorage = 0x22;
inline constexpr DWORD kOvsRequestOnMachine = 0x01;

/// Asks for a named store of a local or remote target.
struct OvsConfigurationRequest {
    DWORD size = sizeof(OvsConfigurationRequest);
    DWORD flags = 0;
    const wchar_t* machine = nullptr; ///< read only with kOvsRequestOnMachine
    DWORD options = 0;
    OvkWord reserved1[3]{};
    const wchar_t* storageName = nullptr;
    OvkWord reserved2[7]{};
};
static_assert(sizeof(OvsConfigurationRequest) == 60 && offsetof(OvsConfigurationRequest, flags) == 4 &&
              offsetof(OvsConfigurationRequest, machine) == 8 && offsetof(OvsConfigurationRequest, options) == 12 &&
              offsetof(OvsConfigurationRequest, storageName) == 28);

// Never linked against: the module finds the library through the registry and looks these up by name.
extern "C" {
HRESULT ovsGetConfiguration(const wchar_t* machine, DWORD options, IovsStorage** storage);
HRESULT ovsGetConfigurationEx(const OvsConfigurationRequest* request, IovsStorage** storage);
}
