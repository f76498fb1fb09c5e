#pragma once

// The system-configuration API's property bags: typed values under 32-bit tags.

#include "sdk/Platform.h"

inline constexpr HRESULT kSysErrWrongType = static_cast<HRESULT>(0x80040370);
inline constexpr HRESULT kSysErrNoSuchTag = static_cast<HRESULT>(0x80040371);

/// What IovSysPropertyBag::GetType answers.
enum ovSysPropertyType : ULONG {
    kPropertyTypeBool = 1,
    kPropertyTypeLong = 2,
    kPropertyTypeULong = 3,
    kPropertyTypeDouble = 4,
    kPropertyTypeGUID = 5,
    kPropertyTypeString = 6,
    kPropertyTypeTimestamp = 7,
};

/// The time since 1904-01-01 00:00:00 UTC.
struct ovSysAttrTimestampUTC {
    std::uint64_t fraction; ///< in units of 2^-64 s
    std::int64_t seconds;
};
static_assert(sizeof(ovSysAttrTimestampUTC) == 16 && offsetof(ovSysAttrTimestampUTC, seconds) == 8);

/// A local date and time. Month and day count from 1.
struct ovSysCalendarFields {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::int32_t hour;
    std::int32_t minute;
    std::int32_t second;
};
static_assert(sizeof(ovSysCalendarFields) == 24 && offsetof(ovSysCalendarFields, second) == 20);

/// The form that all of the API's enumerators have. The caller owns what it fetches.
template <class Element>
struct IovSysEnum : IUnknown {
    STDMETHOD(Next)(ULONG count, Element* elements, ULONG* fetched) noexcept = 0;
    STDMETHOD(Skip)(ULONG count) noexcept = 0;
    STDMETHOD(Reset)() noexcept = 0;
    STDMETHOD(Clone)(IovSysEnum** copy) noexcept = 0;
};

using IovSysEnumPropertyTag = IovSysEnum<ULONG>;
template <>
inline constexpr IID iidOf<IovSysEnumPropertyTag> = "{B21429CD-0DDD-48FA-9DDD-33A1CFA79CDE}"_guid;

// The order of the operations is the API's; where one version ends is chosen here.

struct IovSysPropertyBag : IUnknown {
    /// S_FALSE and no enumerator for an empty bag.
    STDMETHOD(EnumTags)(IovSysEnumPropertyTag** tags) noexcept = 0;
    /// S_OK or S_FALSE.
    STDMETHOD(HasTag)(ULONG tag) noexcept = 0;
    STDMETHOD(GetType)(ULONG tag, ULONG* type) noexcept = 0;
    STDMETHOD(Remove)(ULONG tag) noexcept = 0;
    STDMETHOD(Clear)() noexcept = 0;
    STDMETHOD(SetBool)(ULONG tag, BOOL value) noexcept = 0;
    STDMETHOD(SetLong)(ULONG tag, LONG value) noexcept = 0;
    STDMETHOD(SetULong)(ULONG tag, ULONG value) noexcept = 0;
    STDMETHOD(SetDouble)(ULONG tag, double value) noexcept = 0;
    STDMETHOD(SetGUID)(ULONG tag, GUID value) noexcept = 0;
    STDMETHOD(SetString)(ULONG tag, BSTR value) noexcept = 0;
    STDMETHOD(SetTimestampFields)(ULONG tag, ovSysCalendarFields value) noexcept = 0; // by value: chosen here
    STDMETHOD(GetBool)(ULONG tag, BOOL* value) noexcept = 0;
    STDMETHOD(GetLong)(ULONG tag, LONG* value) noexcept = 0;
    STDMETHOD(GetULong)(ULONG tag, ULONG* value) noexcept = 0;
    STDMETHOD(GetDouble)(ULONG tag, double* value) noexcept = 0;
    STDMETHOD(GetGUID)(ULONG tag, GUID* value) noexcept = 0;
    STDMETHOD(GetString)(ULONG tag, BSTR* value) noexcept = 0;
    STDMETHOD(GetTimestampFields)(ULONG tag, ovSysCalendarFields* value) noexcept = 0;
    STDMETHOD(Clone)(IovSysPropertyBag** copy) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysPropertyBag> = "{9F3973B1-2DAD-4ED7-98E5-DF0BDA39414C}"_guid;

struct IovSysPropertyBag2 : IovSysPropertyBag {
    /// S_FALSE when no tag was marked as modified.
    STDMETHOD(ClearModified)() noexcept = 0;
    /// S_FALSE and no enumerator when no tag is marked as modified.
    STDMETHOD(EnumModifiedTags)(IovSysEnumPropertyTag** tags) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysPropertyBag2> = "{B122AAB9-2F03-4E75-A0D1-A0F7C7DF2838}"_guid;

struct IovSysPropertyBag3 : IovSysPropertyBag2 {
    STDMETHOD(GetTimestamp)(ULONG tag, ovSysAttrTimestampUTC* value) noexcept = 0;
    STDMETHOD(SetTimestamp)(ULONG tag, ovSysAttrTimestampUTC value) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysPropertyBag3> = "{E275E061-297B-4463-A5F1-5D2D9D8F3898}"_guid;

/// The version that the explorer's device items are asked for.
struct IovSysPropertyBag4 : IovSysPropertyBag3 {
    /// Keeps other threads out until the matching Unlock.
    STDMETHOD(Lock)() noexcept = 0;
    STDMETHOD(Unlock)() noexcept = 0;
    /// S_FALSE when the tag was not marked. `anyLeft` may be null.
    STDMETHOD(ClearModifiedTag)(ULONG tag, BOOL* anyLeft) noexcept = 0;
    STDMETHOD(MarkModified)(ULONG tag) noexcept = 0;
};
template <>
inline constexpr IID iidOf<IovSysPropertyBag4> = "{3E2F201D-CABE-466F-93AE-502244C18DDE}"_guid;
