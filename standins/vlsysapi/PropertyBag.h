#pragma once

#include "sdk/SystemApi.h"
#include "standins/model/Model.h"
#include "support/com/ComObject.h"

#include <optional>

namespace standin {

using Properties = std::map<ULONG, Property>;

/// The properties of one device: the model's own, or a clone's private copy of them.
class PropertyBag : public CVLComObjectRoot, public IovSysPropertyBag4 {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovSysPropertyBag4, IovSysPropertyBag3, IovSysPropertyBag2, IovSysPropertyBag,
                                  PropertyBag>();
    }

    explicit PropertyBag(const GUID& device, std::optional<Properties> copy = {})
        : m_device(device), m_copy(std::move(copy))
    {}

    const GUID& device() const noexcept { return m_device; }
    /// Throws when the device of a live view has gone.
    Properties& properties(const LockedModel& locked);

    STDMETHODIMP HasTag(ULONG tag) noexcept override;
    STDMETHODIMP SetULong(ULONG tag, ULONG value) noexcept override;
    STDMETHODIMP GetBool(ULONG tag, BOOL* value) noexcept override;
    STDMETHODIMP GetLong(ULONG tag, LONG* value) noexcept override;
    STDMETHODIMP GetULong(ULONG tag, ULONG* value) noexcept override;
    STDMETHODIMP GetDouble(ULONG tag, double* value) noexcept override;
    STDMETHODIMP GetGUID(ULONG tag, GUID* value) noexcept override;
    STDMETHODIMP GetString(ULONG tag, BSTR* value) noexcept override;
    STDMETHODIMP Clone(IovSysPropertyBag** copy) noexcept override;

    // The module never asks these of a device's bag.
    STDMETHODIMP EnumTags(IovSysEnumPropertyTag**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetType(ULONG, ULONG*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Remove(ULONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Clear() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetBool(ULONG, BOOL) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetLong(ULONG, LONG) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetDouble(ULONG, double) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetGUID(ULONG, GUID) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetString(ULONG, BSTR) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetTimestampFields(ULONG, ovSysCalendarFields) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTimestampFields(ULONG, ovSysCalendarFields*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP ClearModified() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP EnumModifiedTags(IovSysEnumPropertyTag**) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetTimestamp(ULONG, ovSysAttrTimestampUTC*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP SetTimestamp(ULONG, ovSysAttrTimestampUTC) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Lock() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Unlock() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP ClearModifiedTag(ULONG, BOOL*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP MarkModified(ULONG) noexcept override { return E_NOTIMPL; }

private:
    template <class T, class Out>
    HRESULT fetch(std::string_view call, ULONG tag, Out* value) noexcept;

    const GUID m_device;
    std::optional<Properties> m_copy;
    const Open m_open{"property bag"};
};

} // namespace standin

/// Lets the framework know its own bags.
template <>
inline constexpr IID iidOf<standin::PropertyBag> = "{5C1E7A40-2B9D-4E68-8F13-D6A4B0C97E25}"_guid;
