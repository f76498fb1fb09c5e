// The formats in which an item goes onto the clipboard and into a drag.

#include "framework/item/ItemUI.h"
#include "framework/moniker/Monikers.h"
#include "framework/transfer/EnumFormatEtc.h"

namespace {

CLIPFORMAT registeredFormat(const char* name) noexcept
{
    return static_cast<CLIPFORMAT>(RegisterClipboardFormatA(name));
}

HRESULT bytesToMedium(const void* bytes, std::size_t size, STGMEDIUM* medium) noexcept
{
    const HGLOBAL block = GlobalAlloc(GPTR, size);
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, bytes, size);
    *medium = {.tymed = TYMED_HGLOBAL, .hGlobal = block, .pUnkForRelease = nullptr};
    return S_OK;
}

} // namespace

std::vector<CovItemUI::DataFormat> CovItemUI::offeredFormats() const
{
    std::vector<DataFormat> formats{{registeredFormat("VlOVK"), &CovItemUI::GetClassGuidData},
                                    {registeredFormat("VlOVK_VLIM"), &CovItemUI::GetVLIMTextData}};
    if (SupportsQuillink())
        formats.push_back({registeredFormat("VlQuillink"), &CovItemUI::GetQuillinkData});
    if (SupportsOPC())
        formats.push_back({registeredFormat("VlOPC"), &CovItemUI::GetOPCData});
    formats.push_back({CF_UNICODETEXT, &CovItemUI::GetUnicodeTextData});
    formats.push_back({CF_TEXT, &CovItemUI::GetTextData});
    return formats;
}

CovItemUI::DataFormat CovItemUI::offeredFormat(const FORMATETC& wanted) const
{
    for (const DataFormat& offered : offeredFormats()) {
        if (offered.id == wanted.cfFormat)
            return offered;
    }
    throw E_UNEXPECTED;
}

STDMETHODIMP CovItemUI::GetData(FORMATETC* format, STGMEDIUM* medium) noexcept
{
    if (!format || !medium)
        return E_POINTER;
    *medium = {};
    return guarded([&] { return (this->*offeredFormat(*format).render)(format, medium); });
}

STDMETHODIMP CovItemUI::QueryGetData(FORMATETC* format) noexcept
{
    return format ? guarded([&] { offeredFormat(*format); }) : E_POINTER;
}

STDMETHODIMP CovItemUI::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(direction == DATADIR_GET ? S_OK : E_FAIL, formats));
        const auto enumerator = CVLComObject<CovIEnumFORMATETC>::CreateAddRefed();
        for (const DataFormat& offered : offeredFormats()) {
            const FORMATETC format{offered.id, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            enumerator->Add(&format);
        }
        return handOut(enumerator, formats);
    });
}

HRESULT CovItemUI::GetClassGuidData(FORMATETC*, STGMEDIUM* medium)
{
    return SUCCEEDED(bytesToMedium(&m_itemGuid, sizeof m_itemGuid, medium)) ? S_OK : E_FAIL;
}

HRESULT CovItemUI::GetVLIMTextData(FORMATETC*, STGMEDIUM* medium)
{
    return StringToMedium(FormatVLIMText(m_moniker), medium);
}

HRESULT CovItemUI::GetQuillinkData(FORMATETC*, STGMEDIUM* medium)
{
    const auto text = GetQuillinkText();
    return text ? StringToMedium(*text, medium) : E_FAIL;
}

HRESULT CovItemUI::GetOPCData(FORMATETC*, STGMEDIUM* medium)
{
    const auto text = GetOPCText();
    return text ? StringToMedium(*text, medium) : E_FAIL;
}

HRESULT CovItemUI::GetTextData(FORMATETC*, STGMEDIUM* medium)
{
    // The clipboard's narrow text is in the system's code page, not the thread's.
    const std::string text = narrow(clipboardText(), CP_ACP);
    return bytesToMedium(text.c_str(), text.size() + 1, medium);
}

HRESULT CovItemUI::GetUnicodeTextData(FORMATETC*, STGMEDIUM* medium)
{
    return StringToMedium(clipboardText(), medium);
}

HRESULT CovItemUI::StringToMedium(const std::wstring& text, STGMEDIUM* medium)
{
    return bytesToMedium(text.c_str(), (text.size() + 1) * sizeof(wchar_t), medium);
}

std::wstring CovItemUI::clipboardText()
{
    CvlBStr text;
    throwIfFailed(GetClipboardText(text.put()));
    return text.str();
}
