#pragma once

#include "framework/provider/HostServicesLink.h"
#include "sdk/explorer/Item.h"
#include "sdk/explorer/Wizard.h"
#include "support/com/ComObject.h"

#include <memory>
#include <string>
#include <vector>

class CovLiveItems;
class CovProvider;
struct IovHostServices;

/// Something that a wizard offers to create. Negative resource ids are the explorer's.
struct OvkCreateNewEntry {
    static constexpr int kUseText = 0;
    static constexpr int kUseIcon = -1;

    int textId = kUseText;
    int iconId = kUseIcon;
    GUID entry{};
    GUID parent{};    ///< the entry that this one stands under; zero at the top level
    OvkWord word = 0; ///< comes back when the entry is run
    DWORD flags = 0;
    std::wstring text{};
    HICON icon = nullptr;
};

/// A create-new wizard that offers nothing. A derived one adds entries through the hooks and creates their objects.
class CovCreateNewWizard : public CVLComObjectRoot, public IovCreateNewWizard5, public IovBindable {
public:
    using Entries = std::vector<OvkCreateNewEntry>;

    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovCreateNewWizard, IovCreateNewWizard2, IovCreateNewWizard3, IovCreateNewWizard4,
                                  IovCreateNewWizard5, IovBindable>();
    }

    virtual ~CovCreateNewWizard() = default;

    // Whoever creates a wizard calls these three, in this order.
    /// The item under which the user creates; null for none. Throws for lack of memory.
    void SetTarget(const VLIM* target);
    virtual HRESULT BindProvider(CovProvider* provider);
    virtual void OnItemCreated(IUnknown* /*self*/) {}

    STDMETHODIMP GetEntries(GUID category, ULONG* count, OvkCreateNewRecord** entries) noexcept override;
    STDMETHODIMP Method4(GUID, DWORD*, DWORD*) noexcept override { return E_FAIL; }
    STDMETHODIMP CreateEntryObject(OvkWord, GUID*) noexcept override { return E_FAIL; }
    STDMETHODIMP Method6(OvkWord) noexcept override { return E_FAIL; }
    STDMETHODIMP Method7(OvkWord, const GUID* id, DWORD* first, DWORD* second) noexcept override;
    /// Tells the host of `result` even when nothing was created.
    STDMETHODIMP RunEntry(const VLIM* target, const GUID* entryId, OvkWord entry, VLIM* result) noexcept override;
    STDMETHODIMP Method9(OvkWord, OvkWord second) noexcept override { return Method6(second); }
    STDMETHODIMP GetProviderInterface(IUnknown** provider) noexcept override;
    STDMETHODIMP GetEntriesForItem(const VLIM* target, ULONG* count, OvkCreateNewRecord** entries) noexcept override;
    STDMETHODIMP GetEntriesForItem2(GUID, const VLIM* target, ULONG* count,
                                    OvkCreateNewRecord** entries) noexcept override;
    STDMETHODIMP Method13(OvkWord word, const GUID* id, DWORD* first, DWORD* second) noexcept override;
    STDMETHODIMP RunEntry2(const VLIM* target, const GUID* entryId, OvkWord entry, VLIM* result) noexcept override;
    STDMETHODIMP Method15(OvkWord first, OvkWord second) noexcept override { return Method9(first, second); }

    STDMETHODIMP GetVLIM(VLIM* moniker) noexcept override;
    STDMETHODIMP EnumAliasVLIMs(IEnumVLIM** aliases) noexcept override;
    STDMETHODIMP Method5(VLIM* moniker) noexcept override { return GetVLIM(moniker); }
    STDMETHODIMP Advise() noexcept override { return S_OK; }

protected:
    // The hook of the category that is asked for runs first, then AddEntries, which runs for every category.
    virtual void AddDeviceEntries(Entries&) {}
    virtual void AddDataEntries(Entries&) {}
    virtual void AddScaleEntries(Entries&) {}
    virtual void AddIVIInstrumentEntries(Entries&) {}
    virtual void AddHistoricalDataEntries(Entries&) {}
    virtual void AddRemoteSystemEntries(Entries&) {}
    virtual void AddPalvoxTaskEntries(Entries&) {}
    virtual void AddEntries(Entries&, GUID /*category*/) {}

    /// The entries as the explorer takes them: a task-memory array, without second icons. Throws for lack of memory.
    [[nodiscard]] OvkCreateNewRecord* makeRecords(const Entries& entries) const;
    /// Does nothing when there is no provider, or it has no host.
    void notifyObjectCreated(const VLIM& object) const;

    const VLIM& target() const noexcept { return m_target; }
    /// Null once the provider has been destroyed, which the explorer may do while a panel of the wizard is open. The
    /// reference is taken under the lock under which a provider's count falls.
    CvlComPtr<CovProvider> provider() const noexcept;
    /// Those of the provider's host, with their reference, or null: the explorer window that the wizard serves.
    CvlComPtr<IovHostServices> hostServices() const noexcept;
    /// For a panel of the wizard, which may outlive the provider's shutdown.
    HostServicesLink hostLink() const noexcept { return HostServicesLink(m_liveItems); }

private:
    Entries collectEntries(const GUID& category);

    VLIM m_target;
    std::shared_ptr<CovLiveItems> m_liveItems; ///< the way to the provider, as an item has it
};
