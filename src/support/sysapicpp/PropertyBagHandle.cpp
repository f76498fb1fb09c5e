#include "support/sysapicpp/PropertyBagHandle.h"

#include "support/com/BStr.h"

namespace sysapicpp {
namespace {

// The places that the exceptions name are fixed; they do not follow this file.
constexpr const char* kUnit = "sysapicpp/propbag/PropertyBagHandle";
constexpr SourceLocation kAtConstruction{kUnit, 39};
constexpr SourceLocation kAtClone{kUnit, 231};
constexpr SourceLocation kAtWrite{kUnit, 292};
constexpr SourceLocation kAtRead{kUnit, 305};
constexpr SourceLocation kAtIndex{kUnit, 353};

template <class T>
using Reader = HRESULT (PropertyBagHandle::*)(ULONG, T&) const noexcept;

template <class Stored, class T>
HRESULT readValue(IovSysPropertyBag& bag, HRESULT (STDMETHODCALLTYPE IovSysPropertyBag::*get)(ULONG, Stored*) noexcept,
                  ULONG tag, T& value) noexcept
{
    Stored stored{};
    const HRESULT result = (bag.*get)(tag, &stored);
    if (SUCCEEDED(result))
        value = static_cast<T>(stored);
    return result;
}

template <class T>
T readOrThrow(const PropertyBagHandle& bag, Reader<T> read, ULONG tag)
{
    T value{};
    ThrowIfFailed((bag.*read)(tag, value), kAtRead);
    return value;
}

template <class T>
bool readIfPresent(const PropertyBagHandle& bag, Reader<T> read, ULONG tag, T& value)
{
    if (!bag.HasTag(tag))
        return false;
    value = readOrThrow(bag, read, tag);
    return true;
}

ULONG indexedTag(ULONG firstTag, ULONG index)
{
    if (index >= kTagIndexLimit)
        throw FailException(kAtIndex);
    return firstTag + index;
}

} // namespace

PropertyBagHandle::PropertyBagHandle(IovSysPropertyBag* bag) : m_bag(bag)
{
    if (!m_bag)
        throw UnexpectedException(kAtConstruction);
}

PropertyBagHandle PropertyBagHandle::FromObject(IUnknown* object)
{
    return PropertyBagHandle(CvlComPtr<IovSysPropertyBag>::query(object).get());
}

PropertyBagHandle PropertyBagHandle::Clone() const
{
    CvlComPtr<IovSysPropertyBag> copy;
    ThrowIfFailed(m_bag->Clone(copy.put()), kAtClone);
    ThrowIfFailed(guarded([&] { copy = QueryInterfaceOrThrow<IovSysPropertyBag>(copy.get()); }), kAtClone);
    return PropertyBagHandle(copy.get());
}

HRESULT PropertyBagHandle::ReadBool(ULONG tag, bool& value) const noexcept
{
    return readValue(*m_bag, &IovSysPropertyBag::GetBool, tag, value);
}

HRESULT PropertyBagHandle::ReadI32(ULONG tag, LONG& value) const noexcept
{
    return readValue(*m_bag, &IovSysPropertyBag::GetLong, tag, value);
}

HRESULT PropertyBagHandle::ReadU32(ULONG tag, ULONG& value) const noexcept
{
    return readValue(*m_bag, &IovSysPropertyBag::GetULong, tag, value);
}

HRESULT PropertyBagHandle::ReadGUID(ULONG tag, GUID& value) const noexcept
{
    return readValue(*m_bag, &IovSysPropertyBag::GetGUID, tag, value);
}

HRESULT PropertyBagHandle::ReadString(ULONG tag, std::wstring& value) const noexcept
{
    return guarded([&] {
        CvlBStr text;
        const HRESULT result = m_bag->GetString(tag, text.put());
        if (SUCCEEDED(result))
            value = text.view();
        return result;
    });
}

bool PropertyBagHandle::GetBool(ULONG tag) const
{
    return readOrThrow(*this, &PropertyBagHandle::ReadBool, tag);
}

LONG PropertyBagHandle::GetI32(ULONG tag) const
{
    return readOrThrow(*this, &PropertyBagHandle::ReadI32, tag);
}

ULONG PropertyBagHandle::GetU32(ULONG tag) const
{
    return readOrThrow(*this, &PropertyBagHandle::ReadU32, tag);
}

GUID PropertyBagHandle::GetGUID(ULONG tag) const
{
    return readOrThrow(*this, &PropertyBagHandle::ReadGUID, tag);
}

std::wstring PropertyBagHandle::GetString(ULONG tag) const
{
    return readOrThrow(*this, &PropertyBagHandle::ReadString, tag);
}

void PropertyBagHandle::SetReservationRequest(ULONG request)
{
    ThrowIfFailed(WriteU32(kTagReservationRequest, request), kAtWrite);
}

std::wstring PropertyBagHandle::GetIndexedEntryName(ULONG index) const
{
    return GetString(indexedTag(kTagOwnerName, index));
}

GUID PropertyBagHandle::GetIndexedEntryGUID(ULONG index) const
{
    return GetGUID(indexedTag(kTagOwnerObjectId, index));
}

bool PropertyBagHandle::TryGetStringTag0101F000(std::wstring& name) const
{
    return readIfPresent(*this, &PropertyBagHandle::ReadString, kTagDeviceName, name);
}

bool PropertyBagHandle::TryGetReservationState(ULONG& state) const
{
    return readIfPresent(*this, &PropertyBagHandle::ReadU32, kTagReservationState, state);
}

bool PropertyBagHandle::TryGetClassGUID(GUID& deviceClass) const
{
    return readIfPresent(*this, &PropertyBagHandle::ReadGUID, kTagDeviceClass, deviceClass);
}

} // namespace sysapicpp
