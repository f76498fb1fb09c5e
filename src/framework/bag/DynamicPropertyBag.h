#pragma once

#include "framework/bag/EnumOnSTL.h"
#include "framework/bag/PropertyValue.h"
#include "support/Lock.h"

#include <map>
#include <set>

template <class Tags>
using CovSysEnumPropertyTagsSTL = CVLComEnumOnSTL<IovSysEnumPropertyTag, Tags>;

/// A property bag in memory. Any thread may call it, and an operation that fails leaves it as it was.
class CovDynamicPropertyBag : public CVLComObjectRoot, public IovSysPropertyBag4 {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovSysPropertyBag4, IovSysPropertyBag3, IovSysPropertyBag2, IovSysPropertyBag>();
    }

    /// Replaces the values and the modified tags with those of any bag. A failure leaves what was copied so far.
    HRESULT CopyFrom(IovSysPropertyBag* source) noexcept;

    STDMETHODIMP EnumTags(IovSysEnumPropertyTag** tags) noexcept override;
    STDMETHODIMP HasTag(ULONG tag) noexcept override;
    STDMETHODIMP GetType(ULONG tag, ULONG* type) noexcept override;
    STDMETHODIMP Remove(ULONG tag) noexcept override;
    STDMETHODIMP Clear() noexcept override;
    STDMETHODIMP SetBool(ULONG tag, BOOL value) noexcept override;
    STDMETHODIMP SetLong(ULONG tag, LONG value) noexcept override;
    STDMETHODIMP SetULong(ULONG tag, ULONG value) noexcept override;
    STDMETHODIMP SetDouble(ULONG tag, double value) noexcept override;
    STDMETHODIMP SetGUID(ULONG tag, GUID value) noexcept override;
    STDMETHODIMP SetString(ULONG tag, BSTR value) noexcept override;
    STDMETHODIMP SetTimestampFields(ULONG tag, ovSysCalendarFields value) noexcept override;
    STDMETHODIMP GetBool(ULONG tag, BOOL* value) noexcept override;
    STDMETHODIMP GetLong(ULONG tag, LONG* value) noexcept override;
    STDMETHODIMP GetULong(ULONG tag, ULONG* value) noexcept override;
    STDMETHODIMP GetDouble(ULONG tag, double* value) noexcept override;
    STDMETHODIMP GetGUID(ULONG tag, GUID* value) noexcept override;
    STDMETHODIMP GetString(ULONG tag, BSTR* value) noexcept override;
    STDMETHODIMP GetTimestampFields(ULONG tag, ovSysCalendarFields* value) noexcept override;
    STDMETHODIMP Clone(IovSysPropertyBag** copy) noexcept override;
    STDMETHODIMP ClearModified() noexcept override;
    STDMETHODIMP EnumModifiedTags(IovSysEnumPropertyTag** tags) noexcept override;
    STDMETHODIMP GetTimestamp(ULONG tag, ovSysAttrTimestampUTC* value) noexcept override;
    STDMETHODIMP SetTimestamp(ULONG tag, ovSysAttrTimestampUTC value) noexcept override;
    // A client's hold lasts from its Lock to its Unlock, across calls, which the analysis cannot follow. So these two
    // are not checked, and a hold is raced against a copy in the tests.
    STDMETHODIMP Lock() noexcept override NO_THREAD_SAFETY_ANALYSIS;
    STDMETHODIMP Unlock() noexcept override NO_THREAD_SAFETY_ANALYSIS;
    STDMETHODIMP ClearModifiedTag(ULONG tag, BOOL* anyLeft) noexcept override;
    STDMETHODIMP MarkModified(ULONG tag) noexcept override;

private:
    using Tags = std::set<ULONG>;

    template <class T>
    HRESULT store(ULONG tag, ovSysPropertyType type, T value) noexcept;
    template <class T, class Out>
    HRESULT fetch(ULONG tag, Out* value) noexcept;

    Brindle::CvlCS m_lock; ///< guards everything below
    std::map<ULONG, std::unique_ptr<CovPropertyValue>> m_values GUARDED_BY(m_lock);
    Tags m_modified GUARDED_BY(m_lock);
    ULONG m_explicitLocks GUARDED_BY(m_lock) = 0;
};
