#pragma once

#include "support/sysapicpp/HResultException.h"

namespace sysapicpp {

/// Typed access to one property bag. Copies share the bag.
class PropertyBagHandle {
public:
    /// Throws UnexpectedException for null.
    explicit PropertyBagHandle(IovSysPropertyBag* bag);

    /// The handle for the outcome of a call that gives a bag. Throws UnexpectedException when `object` is not one.
    static PropertyBagHandle FromObject(IUnknown* object);

    IovSysPropertyBag* get() const noexcept { return m_bag.get(); }

    /// A handle on a copy of the bag.
    PropertyBagHandle Clone() const;

    bool HasTag(ULONG tag) const noexcept { return m_bag->HasTag(tag) == S_OK; }

    // These answer what the bag does. A failure leaves `value` as it was.
    HRESULT ReadBool(ULONG tag, bool& value) const noexcept;
    HRESULT ReadI32(ULONG tag, LONG& value) const noexcept;
    HRESULT ReadU32(ULONG tag, ULONG& value) const noexcept;
    HRESULT ReadGUID(ULONG tag, GUID& value) const noexcept;
    HRESULT ReadString(ULONG tag, std::wstring& value) const noexcept;
    HRESULT WriteU32(ULONG tag, ULONG value) noexcept { return m_bag->SetULong(tag, value); }

    // From here on a failure is thrown as an HResultException.
    bool GetBool(ULONG tag) const;
    LONG GetI32(ULONG tag) const;
    ULONG GetU32(ULONG tag) const;
    GUID GetGUID(ULONG tag) const;
    std::wstring GetString(ULONG tag) const;

    bool GetBoolTag02006000() const { return GetBool(kTagToolbarSeparator); }
    bool GetBoolTag01009000() const { return GetBool(kTagSimulated); }
    LONG GetI32Tag01024000() const { return GetI32(kTagPresent); }
    LONG GetI32Tag02012000() const { return GetI32(kTagReconnectBlocked); }
    ULONG GetU32Tag01026000() const { return GetU32(kTagDeviceKind); }
    ULONG GetU32Tag0200D000() const { return GetU32(kTagDeviceState); }
    ULONG GetU32Tag010A2000() const { return GetU32(kTagPresenceState); }
    std::wstring GetStringTag0101F000() const { return GetString(kTagDeviceName); }

    ULONG GetReservationState() const { return GetU32(kTagReservationState); }
    void SetReservationRequest(ULONG request);

    // The device's owner entries.
    LONG GetIndexedEntryCount() const { return GetI32(kTagOwnerCount); }
    std::wstring GetIndexedEntryName(ULONG index) const;
    GUID GetIndexedEntryGUID(ULONG index) const;

    // For an absent tag these give false and leave their argument as it was.
    bool TryGetStringTag0101F000(std::wstring& name) const;
    bool TryGetReservationState(ULONG& state) const;
    bool TryGetClassGUID(GUID& deviceClass) const;

private:
    CvlComPtr<IovSysPropertyBag> m_bag;
};

} // namespace sysapicpp
