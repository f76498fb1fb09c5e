#include "framework/bag/DynamicPropertyBag.h"

#include "support/sysapicpp/Enumeration.h"
#include "support/vl/tolk/Calendar.h"

using vl::tolk::AbsTime;

namespace {

/// Gives no enumerator when there are no tags.
HRESULT handOutTags(std::set<ULONG> tags, IovSysEnumPropertyTag** result)
{
    if (tags.empty())
        return S_FALSE;
    auto enumerator = CVLComObject<CovSysEnumPropertyTagsSTL<std::set<ULONG>>>::CreateAddRefed();
    enumerator->Init(std::move(tags));
    return handOut(std::move(enumerator), result);
}

template <class Bag, class Enumerate>
std::vector<ULONG> readTags(Bag& bag, Enumerate enumerate)
{
    CvlComPtr<IovSysEnumPropertyTag> enumerator;
    throwIfFailed((bag.*enumerate)(enumerator.put()));
    std::vector<ULONG> tags;
    throwIfFailed(sysapicpp::readAll(enumerator.get(), tags));
    return tags;
}

template <class T, class Get>
T readValue(IovSysPropertyBag& bag, Get get, ULONG tag)
{
    T value{};
    throwIfFailed((bag.*get)(tag, &value));
    return value;
}

CvlBStr readString(IovSysPropertyBag& bag, ULONG tag)
{
    return CvlBStr(readValue<BSTR>(bag, &IovSysPropertyBag::GetString, tag), true);
}

/// An early version of the bag gives only the calendar fields.
ovSysAttrTimestampUTC readTimestamp(IovSysPropertyBag& bag, ULONG tag)
{
    if (const CvlComPtr<IovSysPropertyBag3> exact(&bag); exact) {
        ovSysAttrTimestampUTC timestamp{};
        throwIfFailed(exact->GetTimestamp(tag, &timestamp));
        return timestamp;
    }

    AbsTime time;
    LocalCalendarToAbsTime(readValue<ovSysCalendarFields>(bag, &IovSysPropertyBag::GetTimestampFields, tag), time);
    return {time.fraction(), time.seconds()};
}

HRESULT copyValue(IovSysPropertyBag& source, IovSysPropertyBag3& target, ULONG tag)
{
    switch (readValue<ULONG>(source, &IovSysPropertyBag::GetType, tag)) {
    case kPropertyTypeBool:
        return target.SetBool(tag, readValue<BOOL>(source, &IovSysPropertyBag::GetBool, tag));
    case kPropertyTypeLong:
        return target.SetLong(tag, readValue<LONG>(source, &IovSysPropertyBag::GetLong, tag));
    case kPropertyTypeULong:
        return target.SetULong(tag, readValue<ULONG>(source, &IovSysPropertyBag::GetULong, tag));
    case kPropertyTypeDouble:
        return target.SetDouble(tag, readValue<double>(source, &IovSysPropertyBag::GetDouble, tag));
    case kPropertyTypeGUID:
        return target.SetGUID(tag, readValue<GUID>(source, &IovSysPropertyBag::GetGUID, tag));
    case kPropertyTypeString:
        return target.SetString(tag, readString(source, tag).get());
    case kPropertyTypeTimestamp:
        return target.SetTimestamp(tag, readTimestamp(source, tag));
    default:
        return E_FAIL;
    }
}

} // namespace

template <class T>
HRESULT CovDynamicPropertyBag::store(ULONG tag, ovSysPropertyType type, T value) noexcept
{
    using Stored = CovTemplatePropertyValue<T>;

    return guarded([&] {
        const ScopedLock lock(m_lock);
        if (const auto old = m_values.find(tag); old != m_values.end() && !dynamic_cast<Stored*>(old->second.get()))
            return kSysErrWrongType;

        // The mark is made first and merged in last, so that nothing can fail once the value is in.
        Tags mark{tag};
        m_values.insert_or_assign(tag, std::make_unique<Stored>(type, std::move(value)));
        m_modified.merge(mark);
        return S_OK;
    });
}

template <class T, class Out>
HRESULT CovDynamicPropertyBag::fetch(ULONG tag, Out* value) noexcept
{
    if (!value)
        return E_POINTER;

    const ScopedLock lock(m_lock);
    const auto entry = m_values.find(tag);
    if (entry == m_values.end())
        return kSysErrNoSuchTag;
    const auto* stored = dynamic_cast<const CovTemplatePropertyValue<T>*>(entry->second.get());
    if (!stored)
        return kSysErrWrongType;

    if constexpr (std::is_same_v<T, CvlBStr>)
        return handOut(stored->value(), value);
    else
        return handOutValue(stored->value(), value);
}

HRESULT CovDynamicPropertyBag::CopyFrom(IovSysPropertyBag* source) noexcept
{
    if (!source)
        return E_POINTER;
    if (source == this)
        return S_OK;

    // The lock is not held across calls of the source: two bags that copy from each other would deadlock.
    return guarded([&] {
        Clear();

        std::vector<ULONG> modified;
        if (const CvlComPtr<IovSysPropertyBag3> tracking(source); tracking)
            modified = readTags(*tracking, &IovSysPropertyBag3::EnumModifiedTags);
        for (const ULONG tag : readTags(*source, &IovSysPropertyBag::EnumTags))
            throwIfFailed(copyValue(*source, *this, tag));

        const ScopedLock lock(m_lock);
        m_modified = Tags(modified.begin(), modified.end());
    });
}

STDMETHODIMP CovDynamicPropertyBag::EnumTags(IovSysEnumPropertyTag** tags) noexcept
{
    if (!tags)
        return E_POINTER;
    *tags = nullptr;

    return guarded([&] {
        const ScopedLock lock(m_lock);
        Tags all;
        for (const auto& [tag, value] : m_values)
            all.insert(all.end(), tag);
        return handOutTags(std::move(all), tags);
    });
}

STDMETHODIMP CovDynamicPropertyBag::HasTag(ULONG tag) noexcept
{
    const ScopedLock lock(m_lock);
    return m_values.contains(tag) ? S_OK : S_FALSE;
}

STDMETHODIMP CovDynamicPropertyBag::GetType(ULONG tag, ULONG* type) noexcept
{
    const ScopedLock lock(m_lock);
    const auto entry = m_values.find(tag);
    return entry == m_values.end() ? kSysErrNoSuchTag : handOutValue(entry->second->type(), type);
}

STDMETHODIMP CovDynamicPropertyBag::Remove(ULONG tag) noexcept
{
    const ScopedLock lock(m_lock);
    if (m_values.erase(tag) == 0)
        return kSysErrNoSuchTag;
    m_modified.erase(tag);
    return S_OK;
}

STDMETHODIMP CovDynamicPropertyBag::Clear() noexcept
{
    const ScopedLock lock(m_lock);
    m_values.clear();
    m_modified.clear();
    return S_OK;
}

STDMETHODIMP CovDynamicPropertyBag::SetBool(ULONG tag, BOOL value) noexcept
{
    return store(tag, kPropertyTypeBool, value != FALSE);
}

STDMETHODIMP CovDynamicPropertyBag::SetLong(ULONG tag, LONG value) noexcept
{
    return store(tag, kPropertyTypeLong, value);
}

STDMETHODIMP CovDynamicPropertyBag::SetULong(ULONG tag, ULONG value) noexcept
{
    return store(tag, kPropertyTypeULong, value);
}

STDMETHODIMP CovDynamicPropertyBag::SetDouble(ULONG tag, double value) noexcept
{
    return store(tag, kPropertyTypeDouble, value);
}

STDMETHODIMP CovDynamicPropertyBag::SetGUID(ULONG tag, GUID value) noexcept
{
    return store(tag, kPropertyTypeGUID, value);
}

STDMETHODIMP CovDynamicPropertyBag::SetString(ULONG tag, BSTR value) noexcept
{
    return guarded([&] { return store(tag, kPropertyTypeString, CvlBStr::CopyOf(value)); });
}

STDMETHODIMP CovDynamicPropertyBag::SetTimestamp(ULONG tag, ovSysAttrTimestampUTC value) noexcept
{
    return store(tag, kPropertyTypeTimestamp, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetBool(ULONG tag, BOOL* value) noexcept
{
    return fetch<bool>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetLong(ULONG tag, LONG* value) noexcept
{
    return fetch<LONG>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetULong(ULONG tag, ULONG* value) noexcept
{
    return fetch<ULONG>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetDouble(ULONG tag, double* value) noexcept
{
    return fetch<double>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetGUID(ULONG tag, GUID* value) noexcept
{
    return fetch<GUID>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetString(ULONG tag, BSTR* value) noexcept
{
    return fetch<CvlBStr>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::GetTimestamp(ULONG tag, ovSysAttrTimestampUTC* value) noexcept
{
    return fetch<ovSysAttrTimestampUTC>(tag, value);
}

STDMETHODIMP CovDynamicPropertyBag::SetTimestampFields(ULONG, ovSysCalendarFields) noexcept
{
    return E_NOTIMPL;
}

STDMETHODIMP CovDynamicPropertyBag::GetTimestampFields(ULONG tag, ovSysCalendarFields* value) noexcept
{
    if (!value)
        return E_POINTER;

    ovSysAttrTimestampUTC timestamp{};
    const HRESULT result = GetTimestamp(tag, &timestamp);
    AbsTimeToLocalCalendar(AbsTime(timestamp.fraction, timestamp.seconds), *value, 0.0);
    return result;
}

STDMETHODIMP CovDynamicPropertyBag::Clone(IovSysPropertyBag** copy) noexcept
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;

    return guarded([&] {
        const ScopedLock lock(m_lock);
        auto clone = CVLComObject<CovDynamicPropertyBag>::CreateAddRefed();
        throwIfFailed(clone->CopyFrom(this));
        clone->ClearModified();
        return handOut(std::move(clone), copy);
    });
}

STDMETHODIMP CovDynamicPropertyBag::ClearModified() noexcept
{
    const ScopedLock lock(m_lock);
    return std::exchange(m_modified, {}).empty() ? S_FALSE : S_OK;
}

STDMETHODIMP CovDynamicPropertyBag::EnumModifiedTags(IovSysEnumPropertyTag** tags) noexcept
{
    if (!tags)
        return E_POINTER;
    *tags = nullptr;

    return guarded([&] {
        const ScopedLock lock(m_lock);
        return handOutTags(m_modified, tags);
    });
}

STDMETHODIMP CovDynamicPropertyBag::Lock() noexcept
{
    m_lock.Lock(Brindle::CvlCS::kInfinite);
    ++m_explicitLocks;
    return S_OK;
}

STDMETHODIMP CovDynamicPropertyBag::Unlock() noexcept
{
    // Taking the lock first means that the explicit locks, if there are any, are this thread's.
    const ScopedLock lock(m_lock);
    if (m_explicitLocks == 0)
        return E_FAIL;
    --m_explicitLocks;
    m_lock.Unlock();
    return S_OK;
}

STDMETHODIMP CovDynamicPropertyBag::ClearModifiedTag(ULONG tag, BOOL* anyLeft) noexcept
{
    const ScopedLock lock(m_lock);
    HRESULT result = kSysErrNoSuchTag;
    if (m_values.contains(tag))
        result = m_modified.erase(tag) > 0 ? S_OK : S_FALSE;
    if (anyLeft)
        *anyLeft = !m_modified.empty();
    return result;
}

STDMETHODIMP CovDynamicPropertyBag::MarkModified(ULONG tag) noexcept
{
    return guarded([&] {
        const ScopedLock lock(m_lock);
        if (!m_values.contains(tag))
            return kSysErrNoSuchTag;
        m_modified.insert(tag);
        return S_OK;
    });
}
