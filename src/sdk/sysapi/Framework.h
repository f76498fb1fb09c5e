#pragma once

// The system-configuration API's framework object. Every operation stands where the API has it. Most are known only
// by their arguments and are named after them; their exact signatures are chosen here.

#include "sdk/sysapi/PropertyBag.h"

/// Persist's answer to a plain request for a device that another system has reserved. The API reuses the code.
inline constexpr HRESULT kSysErrReservedByAnotherSystem = kSysErrWrongType;
inline constexpr HRESULT kSysErrDeviceNotResponding = static_cast<HRESULT>(0x80040378);

using IovSysEnumString = IovSysEnum<BSTR>;
template <>
inline constexpr IID iidOf<IovSysEnumString> = "{6D0F5B0E-93C4-4A71-B58D-27E1C94A03F6}"_guid; // chosen here

/// Enumerates property bags, too.
using IovSysEnumObject = IovSysEnum<IUnknown*>;
template <>
inline constexpr IID iidOf<IovSysEnumObject> = "{A47C2E19-5B68-4D03-9F2A-81C6D7E0B534}"_guid; // chosen here

struct IovSysPropertyBagCollection : IUnknown {
    STDMETHOD(Add)(IovSysPropertyBag* bag) noexcept = 0; // chosen here
};
template <>
inline constexpr IID iidOf<IovSysPropertyBagCollection> = "{0E83B7D2-C415-4F9A-A6B0-5D39F2871CE4}"_guid; // chosen here

struct IovSysNotificationHandler : IUnknown {
    /// `callback` is what was registered together with the handler.
    STDMETHOD(Notify)(void* callback, ULONG value, IovSysEnumString* texts) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysNotificationHandler> = "{3C565452-F242-4F35-A4AD-22AC69BD821B}"_guid;

/// The module passes it on without looking inside.
struct ovSysImportRecord {
    OvkWord words[13];
};
static_assert(sizeof(ovSysImportRecord) == 52);

// clang-format off
struct IovSysFramework : IUnknownUpTo<5> {
    STDMETHOD(GetBagsByValue)(OvkWord, IovSysEnumObject** bags) noexcept = 0;
    STDMETHOD(GetBagsByThreeValues)(OvkWord, OvkWord, OvkWord, IovSysEnumObject** bags) noexcept = 0;
    STDMETHOD(GetTextsByValue)(OvkWord, IovSysEnumString** texts) noexcept = 0;
    STDMETHOD(GetBagByText)(LPCWSTR, IUnknown** bag) noexcept = 0;
    STDMETHOD(GetObjectsByText)(LPCWSTR, IovSysEnumObject** objects) noexcept = 0;
    /// A null handler ends the registration.
    STDMETHOD(RegisterForNotifications)(LPCWSTR, IovSysNotificationHandler* handler, void* callback) noexcept = 0;
    STDMETHOD(SendBagAndValues)(IovSysPropertyBag* bag, ULONG count, const OvkWord* values, BOOL) noexcept = 0;
    STDMETHOD(CreatePropertyBag)(IUnknown** bag) noexcept = 0;
    STDMETHOD(SendTextAndValue)(LPCWSTR, OvkWord) noexcept = 0;
    STDMETHOD(GetValue)(OvkWord*) noexcept = 0;
    STDMETHOD(GetTwoTextsByTwoTexts)(LPCWSTR, LPCWSTR, BSTR*, BSTR*) noexcept = 0;
    /// Applies the bag's modified properties to its device. `details` may explain a failure.
    STDMETHOD(Persist)(IovSysPropertyBag* bag, BOOL, BOOL*, BSTR* details) noexcept = 0;
    STDMETHOD(SendThreeTexts)(LPCWSTR, LPCWSTR, LPCWSTR) noexcept = 0;
    STDMETHOD(GetBag)(IUnknown** bag) noexcept = 0;
    STDMETHOD(SendTextAndFlag)(LPCWSTR, BOOL) noexcept = 0;
    OVK_RESERVED_SLOT(20)
    OVK_RESERVED_SLOT(21)
    OVK_RESERVED_SLOT(22)
    OVK_RESERVED_SLOT(23)
    STDMETHOD(GetTextByTextAndTwoValues)(LPCWSTR, OvkWord, OvkWord, BSTR*) noexcept = 0;
    STDMETHOD(GetValueByThreeTextsAndFlag)(LPCWSTR, LPCWSTR, BOOL, LPCWSTR, OvkWord*) noexcept = 0;
    STDMETHOD(SendThreeTextsAndFlag)(LPCWSTR, LPCWSTR, BOOL, LPCWSTR) noexcept = 0;
    STDMETHOD(SendTwoTexts)(LPCWSTR, LPCWSTR) noexcept = 0;
    STDMETHOD(GetValueWithDetails)(LPCWSTR, OvkWord, OvkWord*, BSTR* details) noexcept = 0;
    STDMETHOD(SendFlag)(BYTE) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysFramework> = "{1BB445C3-F6A7-4198-8923-1112F9DD0789}"_guid;

struct IovSysFramework2 : IovSysFramework {
    STDMETHOD(SendTextWithDetails)(LPCWSTR, BSTR* details) noexcept = 0;
    OVK_RESERVED_SLOT(31)
    OVK_RESERVED_SLOT(32)
    OVK_RESERVED_SLOT(33)
    OVK_RESERVED_SLOT(34)
    STDMETHOD(GetBagWithDetails)(LPCWSTR, OvkWord, OvkWord, IUnknown** bag, BSTR* details) noexcept = 0;
    STDMETHOD(GetTextWithDetails)(LPCWSTR, OvkWord, BSTR*, BSTR* details) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysFramework2> = "{1AA54089-6E10-4A5B-870D-B28424FC374B}"_guid;

struct IovSysFramework3 : IovSysFramework2 {
    STDMETHOD(GetBagsByValue3)(OvkWord, IovSysEnumObject** bags) noexcept = 0;
    STDMETHOD(Import)(LPCWSTR, IovSysPropertyBagCollection* bags, IovSysPropertyBagCollection* otherBags, OvkWord,
                      ULONG recordCount, const ovSysImportRecord* records, BOOL, BOOL* inAndOut,
                      IovSysEnumObject** rejectedBags) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysFramework3> = "{265BBDB2-F3AB-431E-BEDB-FEA16E7AFB25}"_guid;

struct IovSysFramework4 : IovSysFramework3 {
    STDMETHOD(GetTwoTextsByTwoTextsAndValues)(LPCWSTR, LPCWSTR, OvkWord, OvkWord, BSTR*, BSTR*) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysFramework4> = "{D7124308-34FC-48F1-AEE0-DB0287BD0517}"_guid;

/// Offered by the framework beside its versions.
struct IovSysFrameworkExtension : IUnknownUpTo<6> {
    STDMETHOD(SendTextAndValueWithDetails)(LPCWSTR, OvkWord, BSTR* details) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysFrameworkExtension> = "{121CA7DA-7A6B-48A5-B7DC-D4ACBC6ACAC6}"_guid;
// clang-format on

extern "C" {
HRESULT __cdecl vlsysInstantiateFramework2(OvkWord, OvkWord, IovSysFramework** framework) noexcept;
HRESULT __cdecl vlsysCreatePropertyBagCollection(IovSysPropertyBagCollection** collection) noexcept;
}
