/*
 * Shows the chassis under a single icon, online or not, and answers the explorer's questions about
 * it as a remote system, with flags that depend on the operating system it reports.
 */
#include "items/devices/RTZELQChassisItem.h"

#include "sdk/explorer/Resources.h"

namespace {

// Only the explorer knows what the single bits and the kind stand for.
constexpr DWORD kFlagsOfEverySystem = 0x2055;
constexpr DWORD kFlagsOfWindows = 0x40000;
constexpr DWORD kFlagsOfRealTime = 0x19AA;
constexpr DWORD kRemoteKind = 11;

} // namespace

HRESULT CvlRTZELQChassisItem::Bind(const GUID& id, IovsObject* object, IovsStorage* storage, CovProvider* provider)
{
    const HRESULT result = CovItemUI::Bind(id, object, storage, provider);
    // The icons are set even when the base class fails to bind; the caller still gets the base's
    // result.
    SetIconId(kIconNormal, kExplorerIconChassis);
    SetIconId(kIconOpen, kExplorerIconChassis);
    SetOnlineIcons(kExplorerIconChassis, kExplorerIconChassis);
    return result;
}

STDMETHODIMP CvlRTZELQChassisItem::GetRemoteFlags(DWORD* flags) noexcept
{
    const CvlComPtr<IovSystemInfo> info(remoteSystem());
    if (!flags || !info)
        return clearOutputs(E_FAIL, flags);

    CvlBStr osText;
    // "Windows" at the start of the text gives 0x42055; any other text, an empty one included,
    // counts as real-time and gives 0x39FF.
    info->GetOSText(osText.put());
    *flags = kFlagsOfEverySystem | (osText.view().starts_with(L"Windows") ? kFlagsOfWindows : kFlagsOfRealTime);
    return S_OK;
}

STDMETHODIMP CvlRTZELQChassisItem::GetRemoteKind(DWORD* kind) noexcept
{
    return handOutValue(kRemoteKind, kind);
}
