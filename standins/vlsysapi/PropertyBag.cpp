#include "standins/vlsysapi/PropertyBag.h"

#include "standins/model/Calls.h"
#include "standins/vlsysapi/SystemApi.h"
#include "support/com/TaskMemory.h"

namespace standin {

CvlComPtr<IovSysPropertyBag4> openPropertyBag(const GUID& device) noexcept
{
    return guarded(CvlComPtr<IovSysPropertyBag4>(), [&] { return CVLComObject<PropertyBag>::CreateAddRefed(device); });
}

Properties& PropertyBag::properties(const LockedModel& locked)
{
    return m_copy ? *m_copy : locked->object(m_device).properties;
}

template <class T, class Out>
HRESULT PropertyBag::fetch(std::string_view call, ULONG tag, Out* value) noexcept
{
    return serve(call, [&] {
        const auto locked = model();
        const Properties& all = properties(locked);
        if (!all.contains(tag))
            return kSysErrNoSuchTag;
        const T* stored = std::get_if<T>(&all.at(tag));
        if (!stored)
            return kSysErrWrongType;

        if constexpr (std::is_same_v<Out, BSTR>)
            return handOut(*stored, value);
        else
            return handOutValue(*stored, value);
    });
}

STDMETHODIMP PropertyBag::HasTag(ULONG tag) noexcept
{
    return serve("IovSysPropertyBag::HasTag", [&] { return properties(model()).contains(tag) ? S_OK : S_FALSE; });
}

STDMETHODIMP PropertyBag::SetULong(ULONG tag, ULONG value) noexcept
{
    return serve("IovSysPropertyBag::SetULong", [&] {
        const auto locked = model();
        Property& property = properties(locked).try_emplace(tag, value).first->second;
        if (!std::holds_alternative<ULONG>(property))
            return kSysErrWrongType;
        property = value;
        return S_OK;
    });
}

STDMETHODIMP PropertyBag::GetBool(ULONG tag, BOOL* value) noexcept
{
    return fetch<bool>("IovSysPropertyBag::GetBool", tag, value);
}

STDMETHODIMP PropertyBag::GetLong(ULONG tag, LONG* value) noexcept
{
    return fetch<LONG>("IovSysPropertyBag::GetLong", tag, value);
}

STDMETHODIMP PropertyBag::GetULong(ULONG tag, ULONG* value) noexcept
{
    return fetch<ULONG>("IovSysPropertyBag::GetULong", tag, value);
}

STDMETHODIMP PropertyBag::GetDouble(ULONG tag, double* value) noexcept
{
    return fetch<double>("IovSysPropertyBag::GetDouble", tag, value);
}

STDMETHODIMP PropertyBag::GetGUID(ULONG tag, GUID* value) noexcept
{
    return fetch<GUID>("IovSysPropertyBag::GetGUID", tag, value);
}

STDMETHODIMP PropertyBag::GetString(ULONG tag, BSTR* value) noexcept
{
    return fetch<std::wstring>("IovSysPropertyBag::GetString", tag, value);
}

STDMETHODIMP PropertyBag::Clone(IovSysPropertyBag** copy) noexcept
{
    return serve("IovSysPropertyBag::Clone", [&] {
        return handOut(CVLComObject<PropertyBag>::CreateAddRefed(m_device, properties(model())), copy);
    });
}

} // namespace standin
