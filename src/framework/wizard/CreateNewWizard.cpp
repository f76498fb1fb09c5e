#include "framework/wizard/CreateNewWizard.h"

#include "framework/provider/LiveItems.h"
#include "framework/provider/Provider.h"
#include "framework/provider/Resources.h"
#include "framework/wizard/Categories.h"
#include "support/com/Moniker.h"
#include "support/com/TaskMemory.h"

void CovCreateNewWizard::SetTarget(const VLIM* target)
{
    m_target = target ? copyOf(*target) : VLIM();
}

HRESULT CovCreateNewWizard::BindProvider(CovProvider* provider)
{
    m_liveItems = provider ? provider->liveItems() : nullptr;
    return S_OK;
}

CvlComPtr<CovProvider> CovCreateNewWizard::provider() const noexcept
{
    if (!m_liveItems)
        return nullptr;
    const ScopedLock lock(CovProvider::s_lock);
    return m_liveItems->provider;
}

CvlComPtr<IovHostServices> CovCreateNewWizard::hostServices() const noexcept
{
    return m_liveItems ? CovProvider::hostServicesOf(*m_liveItems) : nullptr;
}

STDMETHODIMP CovCreateNewWizard::GetEntries(GUID category, ULONG* count, OvkCreateNewRecord** entries) noexcept
{
    return guarded([&] {
        throwIfFailed(clearOutputs(S_OK, count, entries));
        const Entries collected = collectEntries(category);
        *count = collected.size();
        if (!collected.empty())
            *entries = makeRecords(collected);
    });
}

STDMETHODIMP CovCreateNewWizard::Method7(OvkWord, const GUID* id, DWORD* first, DWORD* second) noexcept
{
    return id ? Method4(*id, first, second) : E_POINTER;
}

STDMETHODIMP CovCreateNewWizard::RunEntry(const VLIM*, const GUID*, OvkWord entry, VLIM* result) noexcept
{
    GUID newObjectId{};
    const HRESULT created = CreateEntryObject(entry, &newObjectId);
    if (result) {
        result->objectId = newObjectId;
        notifyObjectCreated(*result);
    }
    return created;
}

STDMETHODIMP CovCreateNewWizard::GetProviderInterface(IUnknown** provider) noexcept
{
    return handOut(CvlComPtr<IovProvider5>::query(this->provider().get()), provider);
}

STDMETHODIMP CovCreateNewWizard::GetEntriesForItem(const VLIM* target, ULONG* count,
                                                   OvkCreateNewRecord** entries) noexcept
{
    if (!target)
        return E_POINTER;
    const OvkCategoryRow* row = FindCategory(target->objectId);
    return GetEntries(row ? row->wizardCategory : target->objectId, count, entries);
}

STDMETHODIMP CovCreateNewWizard::GetEntriesForItem2(GUID, const VLIM* target, ULONG* count,
                                                    OvkCreateNewRecord** entries) noexcept
{
    return GetEntriesForItem(target, count, entries);
}

STDMETHODIMP CovCreateNewWizard::Method13(OvkWord word, const GUID* id, DWORD* first, DWORD* second) noexcept
{
    DWORD answer = 0;
    const HRESULT result = Method7(word, id, &answer, second);
    if (first)
        *first = answer;
    return result;
}

STDMETHODIMP CovCreateNewWizard::RunEntry2(const VLIM* target, const GUID* entryId, OvkWord entry,
                                           VLIM* result) noexcept
{
    return RunEntry(target, entryId, entry, result);
}

STDMETHODIMP CovCreateNewWizard::GetVLIM(VLIM* moniker) noexcept
{
    return CopyVLIM(moniker, &m_target);
}

STDMETHODIMP CovCreateNewWizard::EnumAliasVLIMs(IEnumVLIM** aliases) noexcept
{
    return clearOutputs(S_FALSE, aliases);
}

OvkCreateNewRecord* CovCreateNewWizard::makeRecords(const Entries& entries) const
{
    // The records do not own their names, so they get them only when nothing can fail any more.
    std::vector<CvlBStr> names;
    auto records = allocateTaskArray<OvkCreateNewRecord>(entries.size());
    for (const OvkCreateNewEntry& entry : entries) {
        const bool hasText = entry.textId == OvkCreateNewEntry::kUseText;
        const bool hasIcon = entry.iconId == OvkCreateNewEntry::kUseIcon;
        records.get()[names.size()] = {.icon = hasIcon ? entry.icon : LoadResourceIcon(provider().get(), entry.iconId),
                                       .entry = entry.entry,
                                       .parent = entry.parent,
                                       .word = entry.word,
                                       .flags = entry.flags};
        names.push_back(hasText ? CvlBStr(entry.text) : LoadResourceString(entry.textId, provider().get()));
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        records.get()[i].name = names[i].Detach();
    return records.release();
}

void CovCreateNewWizard::notifyObjectCreated(const VLIM& object) const
{
    const auto owner = provider();
    if (const auto host = owner ? owner->GetHost() : nullptr)
        host->NotifyObjectCreated(&object);
}

CovCreateNewWizard::Entries CovCreateNewWizard::collectEntries(const GUID& category)
{
    static constexpr std::pair<GUID, void (CovCreateNewWizard::*)(Entries&)> kHooks[] = {
        {kCategoryDevice, &CovCreateNewWizard::AddDeviceEntries},
        {kCategoryData, &CovCreateNewWizard::AddDataEntries},
        {kCategoryScale, &CovCreateNewWizard::AddScaleEntries},
        {kCategoryIVIInstrument, &CovCreateNewWizard::AddIVIInstrumentEntries},
        {kCategoryHistoricalData, &CovCreateNewWizard::AddHistoricalDataEntries},
        {kCategoryRemoteSystem, &CovCreateNewWizard::AddRemoteSystemEntries},
        {kCategoryPalvoxTask, &CovCreateNewWizard::AddPalvoxTaskEntries},
    };

    Entries entries;
    for (const auto& [hookCategory, hook] : kHooks) {
        if (hookCategory == category)
            (this->*hook)(entries);
    }
    AddEntries(entries, category);
    return entries;
}
