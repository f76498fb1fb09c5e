#pragma once

#include "framework/commands/Batch.h"
#include "framework/provider/HostServicesLink.h"
#include "sdk/explorer/Host.h"
#include "sdk/explorer/Provider.h"
#include "sdk/explorer/Report.h"
#include "support/Lock.h"
#include "support/com/BStr.h"
#include "support/com/ComObject.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CovItemUI;
class CovLiveItems;

/// The base of the records that create items. The framework only hands such a record back to the provider.
class CovItemInfo {
protected:
    ~CovItemInfo() = default;
};

/// What goes into an OvkTypeDescriptor.
struct CovTypeDescription {
    std::wstring name;
    GUID type{};
    std::vector<GUID> guids;
};

/// The default provider: it answers the explorer, keeps the host's interfaces and knows its live items.
/// A derived provider overrides the hooks, all of which may throw.
class CovProvider : public virtual CVLComObjectRoot,
                    public IovProvider5,
                    public IovQuestionableProvider,
                    public IovObjectDeleter,
                    public IovReportable,
                    public IovTechSupport,
                    public CovBatchPopupMenu,
                    public CovBatchMenu,
                    public CovBatchToolbar,
                    public CovBatchCommand {
public:
    /// Held while a provider is found, created or released, and while the list of providers is used.
    static Brindle::CvlCS s_lock;
    /// The shared provider, if there is one. A new provider is the shared one until it is registered.
    static inline CovProvider* s_pCurrent GUARDED_BY(s_lock) = nullptr;
    static inline DWORD s_cookie = 0;
    static std::wstring s_profileName;
    static inline HINSTANCE s_hInstance = nullptr;
    /// Where the module's texts and icons are read from: the module itself, or its language module. Atomic, since a
    /// later Initialize may load the language module while other threads read texts.
    static inline std::atomic<HINSTANCE> s_hResources = nullptr;

    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovProvider, IovProvider2, IovProvider3, IovProvider4, IovProvider5,
                                  IovQuestionableProvider, IovObjectDeleter, IovReportable, IovTechSupport,
                                  IovBatchPopupMenu, IovBatchMenu, IovBatchToolbar, IovBatchCommand>();
    }

    /// The first registered provider that has a live item of this name, or the current provider for no moniker. The
    /// reference is taken under the lock, which is the one that keeps a provider from going meanwhile.
    static CvlComPtr<CovProvider> FindProviderForVLIM(const VLIM* moniker) noexcept REQUIRES(s_lock);
    /// The current provider, or null.
    static CvlComPtr<CovProvider> GetCurrent() noexcept;
    /// For whoever must not keep a provider alive, and holds its liveItems() instead. Null once it has been released.
    static CvlComPtr<CovProvider> ownerOf(const CovLiveItems& items) noexcept;
    /// The host services of that provider, or null. Their reference is taken before the lock that keeps the provider
    /// alive is let go.
    static CvlComPtr<IovHostServices> hostServicesOf(const CovLiveItems& items) noexcept;
    /// Null when there is no current provider, or it is not initialised. Any thread may ask: the reference
    /// outlasts a shutdown that comes meanwhile. Only for what has no provider at hand, such as the exports: each
    /// explorer window has a provider and a host of its own, and whatever works for a provider uses that one's.
    static CvlComPtr<IovHostServices> GetCurrentHostServices() noexcept;

    /// Turns the provider from the shared one into one of its own, which leaves no current provider.
    void Register();

    /// Null until the explorer has given it, and after the shutdown, when the explorer may let go of it. The reference
    /// is taken under the lock under which the shutdown lets go of it.
    CvlComPtr<IovHost> GetHost() const noexcept;
    /// Null until the explorer has given them, and after the shutdown. The reference is taken under the lock under
    /// which the shutdown lets go of them.
    CvlComPtr<IovHostServices> GetHostServices() const noexcept;
    /// The same for a caller that holds the lock already, as one must that keeps the provider alive only by it.
    CvlComPtr<IovHostServices> GetHostServicesLocked() const noexcept REQUIRES(s_lock) { return m_hostServices; }
    /// For a panel of the provider, which may outlive it: the host services while it is there and has not shut down.
    HostServicesLink hostLink() const noexcept { return HostServicesLink(m_liveItems); }
    IUnknown* GetSite() const noexcept { return m_site.get(); }

    // Enter an item that is bound to this provider under its moniker, in place of any other item of that name.
    void EnterInFirstTable(CovItemUI& item);
    void EnterInSecondTable(CovItemUI& item);
    const std::shared_ptr<CovLiveItems>& liveItems() const noexcept { return m_liveItems; }
    /// The live item that the explorer has for a moniker or for an alias of it, or null.
    CvlComPtr<CovItemUI> FindItemUI(const VLIM& moniker) const;
    /// The same through a host that the caller holds a reference to, as a caller on another thread must: the explorer
    /// may let go of its host after Uninitialize while that caller still runs.
    CvlComPtr<CovItemUI> FindItemUI(IovHost* host, const VLIM& moniker) const;

    virtual const wchar_t* GetProfileName() const noexcept { return s_profileName.c_str(); }
    /// A shared small icon of the module, or null.
    virtual HICON GetIcon(int id);
    /// A text of the module; empty when there is none.
    virtual std::wstring GetString(int id);
    /// S_OK when the item that `info` created is to be unbound.
    virtual HRESULT UnbindItem(CovItemInfo* /*info*/, const VLIM* /*moniker*/, IUnknown* /*object*/) { return S_FALSE; }
    virtual GUID GetProviderGUID() const noexcept { return {}; }
    virtual bool IsRemote(const VLIM& moniker) const noexcept;
    /// From the moment its shutdown begins until it is started again. The default provider knows only whether it
    /// holds a host.
    virtual bool HasShutDown() const noexcept { return !GetHost(); }

    // Declared again so that a pointer to a provider has one of each.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override = 0;
    STDMETHODIMP_(ULONG) AddRef() noexcept override = 0;
    STDMETHODIMP_(ULONG) Release() noexcept override = 0;

    // IovProvider5
    STDMETHODIMP Initialize(IUnknown* host, OvkWord, IUnknown* hostServices, OvkWord) noexcept override;
    STDMETHODIMP Uninitialize() noexcept override;
    STDMETHODIMP GetCookie(DWORD* cookie) noexcept override;
    STDMETHODIMP SetCookie(DWORD cookie) noexcept override;
    STDMETHODIMP Method7(OvkWord, OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method8(OvkWord, OvkWord, OvkWord, OvkWord, OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method9(OvkWord, DWORD* result) noexcept override;
    STDMETHODIMP GetItemClasses(GUID** classes, ULONG* count) noexcept override;
    STDMETHODIMP GetProviderInfo(OvkProviderInfo* info) noexcept override;
    STDMETHODIMP Method12(DWORD* first, DWORD* second, OvkWord) noexcept override;
    STDMETHODIMP CreateItemUIs(const VLIM* moniker, IUnknown* outer, IUnknown** item) noexcept override;
    STDMETHODIMP CreateItemUIByIndex(const VLIM* moniker, IUnknown* object, ULONG index, IUnknown* outer,
                                     IUnknown** item) noexcept override;
    STDMETHODIMP SetSite(IUnknown* site) noexcept override;
    STDMETHODIMP GetTypeName(const GUID* type, BSTR* name) noexcept override;
    STDMETHODIMP GetTypeDescriptors(OvkTypeDescriptor** descriptors, ULONG* count) noexcept override;
    STDMETHODIMP Method18(DWORD* result) noexcept override;
    STDMETHODIMP Method19() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method20(OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP QueryHostServices(IUnknown** hostServices) noexcept override;
    STDMETHODIMP GetHostInterface(IUnknown** host) noexcept override;
    STDMETHODIMP GetItemInterfaces(GUID** interfaces, ULONG* count) noexcept override;
    STDMETHODIMP Method24() noexcept override { return S_OK; }

    // IovQuestionableProvider
    STDMETHODIMP GetQuestionableItems(GUID** parents, BSTR** children, ULONG* count) noexcept override;

    // IovObjectDeleter
    STDMETHODIMP DeleteObjects(OvkWord, VLIM*, ULONG) noexcept override { return S_OK; }
    STDMETHODIMP Method4(OvkWord, OvkWord, OvkWord) noexcept override { return S_FALSE; }

    // IovReportable
    STDMETHODIMP WriteReport(const wchar_t*, OvkWord, OvkWord, IovReportWriter*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetReportName(BSTR*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetReportIcon(long, HICON*) noexcept override { return E_NOTIMPL; }

    // IovTechSupport
    STDMETHODIMP Method3(OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method4(OvkWord, OvkWord, OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }

protected:
    CovProvider();
    ~CovProvider() override;

    ULONG InternalRelease() noexcept;

    // Each runs once, before the first text or icon is asked for, to fill its cache.
    virtual void InitStrings() {}
    virtual void InitIcons() {}

    /// The two lists are read in pairs.
    virtual HRESULT OnGetQuestionableItems(std::vector<GUID>& /*parents*/, std::vector<CvlBStr>& /*children*/)
    {
        return S_FALSE;
    }

    // `item` is never null, and starts out empty.
    virtual HRESULT OnCreateItemUIs(const VLIM& /*moniker*/, IUnknown* /*outer*/, IUnknown** /*item*/)
    {
        return S_FALSE;
    }

    virtual HRESULT OnCreateItemUIByIndex(const VLIM& /*moniker*/, IUnknown* /*object*/, ULONG /*index*/,
                                          IUnknown* /*outer*/, IUnknown** /*item*/)
    {
        return S_FALSE;
    }

    virtual void GetItemClassList(std::vector<GUID>& /*classes*/) {}
    virtual void GetItemInterfaceList(std::vector<GUID>& /*interfaces*/) {}
    /// `name` is never null, and starts out empty.
    virtual HRESULT OnGetTypeName(const GUID& /*type*/, BSTR* /*name*/) { return E_FAIL; }
    virtual void GetTypeDescriptorList(std::vector<CovTypeDescription>& /*types*/) {}

    std::map<int, std::wstring> m_strings;
    std::map<int, HICON> m_icons;

private:
    static std::vector<CovProvider*> s_providers GUARDED_BY(s_lock);

    HRESULT handOutList(void (CovProvider::*fill)(std::vector<GUID>&), GUID** array, ULONG* count) noexcept;
    void withdraw() noexcept;
    void setHostInterfaces(IovHost* host, CvlComPtr<IovHostServices> services) noexcept;

    const std::shared_ptr<CovLiveItems> m_liveItems;
    // Written under the lock, so that another thread may take a reference to them there.
    IovHost* m_host GUARDED_BY(s_lock) = nullptr; ///< without a reference: the host owns its providers
    CvlComPtr<IovHostServices> m_hostServices GUARDED_BY(s_lock);
    CvlComPtr<IUnknown> m_site;
    std::map<std::pair<HINSTANCE, int>, HICON> m_loadedIcons;
    bool m_stringsInitialised = false;
    bool m_iconsInitialised = false;
};
