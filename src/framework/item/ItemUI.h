#pragma once

#include "framework/commands/CommandMap.h"
#include "framework/commands/MenuParts.h"
#include "framework/item/AttributeRows.h"
#include "framework/item/EnumAttributes.h"
#include "framework/provider/HostServicesLink.h"
#include "sdk/explorer/Item.h"
#include "sdk/explorer/Report.h"
#include "sdk/explorer/Store.h"
#include "sdk/explorer/View.h"
#include "support/com/TaskMemory.h"

#include <array>
#include <atomic>

class CovItemInfo;
class CovLiveItems;
struct IovHost;
struct IovHostServices;

using ItemViews = std::vector<CvlComPtr<IovItemView>>;

// The modifiers that OnKey is given.
inline constexpr DWORD kKeyShift = 0x1;
inline constexpr DWORD kKeyControl = 0x2;

/// One node of the explorer's tree, with a default for everything that the explorer asks. It lives on the
/// user-interface thread. A derived item overrides the hooks, all of which may throw.
class CovItemUI : public virtual CVLComObjectRoot,
                  public IovItemUI5,
                  public IovBindable2,
                  public IovUnBindable,
                  public IovPersistableItem3,
                  public IovReportable,
                  public IovTechSupport,
                  public IovDeviceOverride,
                  public CovCommand,
                  public CovMenu,
                  public CovPopupMenu,
                  public CovToolbar,
                  public CovStatusbar,
                  public CovRouter<IovItemUI> {
public:
    static auto GetInterfaceMap()
    {
        return CVLComInterfaceMap<IovItemUI, IovItemUI2, IovItemUI3, IovItemUI4, IovItemUI5, IovBindable, IovBindable2,
                                  IovUnBindable, IovPersistableItem, IovPersistableItem2, IovPersistableItem3,
                                  IovReportable, IovTechSupport, IovDeviceOverride, CVLComChain<CovCommand>,
                                  CVLComChain<CovPopupMenu>, CVLComChain<CovMenu>, CVLComChain<CovToolbar>,
                                  CVLComChain<CovStatusbar>>();
    }

    // What an item info calls while it creates the item. Failures are thrown.
    void SetVLIM(const VLIM& moniker);
    void SetBindingInfo(CovItemInfo* info) noexcept { m_itemInfo = info; }
    void SetOverrideName(const wchar_t* name);
    void SetOverriddenItem(IUnknown* item) noexcept;
    /// Object and storage may be null, which leaves the item unbound.
    virtual HRESULT Bind(const GUID& id, IovsObject* object, IovsStorage* storage, CovProvider* provider);
    virtual void OnItemCreated(IUnknown* /*self*/) {}

    const GUID& itemGuid() const noexcept { return m_itemGuid; }
    const VLIM& moniker() const noexcept { return m_moniker; }
    // Any of these may be null; the provider is, once it has been destroyed. No reference is added.
    IovsObject* storageObject() const noexcept { return m_object.get(); }
    IovsStorage* storage() const noexcept { return m_storage.get(); }
    IovItemUI* overriddenItem() const noexcept { return m_overriddenItem; }
    /// The provider with its reference, taken under the lock under which its count falls, for a caller on any thread.
    /// Null once the explorer has let go of it.
    CvlComPtr<CovProvider> provider() const noexcept final;
    /// The provider's host with its reference, or null.
    CvlComPtr<IovHost> host() const noexcept;
    /// The host services with their reference, or null, for a caller on any thread: meanwhile the shutdown may let go
    /// of them, and the explorer of the provider.
    CvlComPtr<IovHostServices> hostServices() const noexcept;
    /// Its own provider's, and none once that has gone.
    CvlComPtr<IovHostServices> commandStateHost() const noexcept final { return hostServices(); }
    /// The way to the provider, for what outlives the item and must not keep the provider alive. Null until bound.
    const std::shared_ptr<CovLiveItems>& providerLink() const noexcept { return m_liveItems; }
    /// For a panel of the item, which may outlive it and its provider's shutdown.
    HostServicesLink hostLink() const noexcept { return HostServicesLink(m_liveItems); }

    /// Does not tell the explorer.
    void SetIconId(long state, int id) { m_iconIds.at(state) = id; }

    /// OvsType::None when the item is unbound or the store fails.
    OvsType GetAttributeType(DWORD attribute) const noexcept;
    /// The live item of one of the stored object's parents, or null.
    CvlComPtr<CovItemUI> GetParentItem(DWORD index) const;

    // What the item's attribute view shows.
    virtual void GetAttributeRows(std::vector<OvkAttributeRowGroup>& /*groups*/) {}
    virtual void GetAttributeColumns(std::vector<OvkAttributeColumn>& /*columns*/) {}
    virtual std::wstring GetAttributeDisplayString(const OvkAttributeRow& /*row*/) { return {}; }

    // Declared again so that a pointer to an item has one of each.
    STDMETHODIMP QueryInterface(REFIID iid, void** result) noexcept override = 0;
    STDMETHODIMP_(ULONG) AddRef() noexcept override = 0;
    STDMETHODIMP_(ULONG) Release() noexcept override = 0;

    // IovItemUI5
    STDMETHODIMP GetName(BSTR* name) noexcept override;
    STDMETHODIMP SetName(BSTR name) noexcept override;
    STDMETHODIMP GetIcon(long state, HICON* icon) noexcept override;
    STDMETHODIMP GetClassGUID(GUID* guid) noexcept override { return handOutValue(m_itemGuid, guid); }
    STDMETHODIMP GetChildVLIMs(DWORD flags, ULONG* count, VLIM** monikers) noexcept override;
    STDMETHODIMP Method8(GUID guid, long first, long second, DWORD* result) noexcept override;
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) noexcept override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) noexcept override;
    STDMETHODIMP QueryGetData(FORMATETC* format) noexcept override;
    STDMETHODIMP Execute(GUID command, long param) noexcept override;
    STDMETHODIMP BuildPopupMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildMenu(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP BuildStatusbar(DWORD flags, IUnknown* statusbar) noexcept override;
    STDMETHODIMP BuildToolbar(DWORD flags, IUnknown* builder) noexcept override;
    STDMETHODIMP GetFlags(DWORD* flags) noexcept override;
    STDMETHODIMP SetFlags(DWORD flags) noexcept override;
    STDMETHODIMP Notify(long code, long argument) noexcept override;
    STDMETHODIMP ProcessKey(UINT message, WPARAM key, LPARAM lParam) noexcept override;
    STDMETHODIMP GetHelpInfo(long selector, BSTR* text, DWORD* value) noexcept override;
    STDMETHODIMP UpdateCommand(OvkCmdUI* ui) noexcept override { return Update(ui); }
    STDMETHODIMP Method23(OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP Delete(BOOL noConfirm) noexcept override;
    STDMETHODIMP GetStorageObject(IovsObject** object) noexcept override;
    STDMETHODIMP Method26(DWORD* first, DWORD* second) noexcept override;
    STDMETHODIMP GetChildObjects(IUnknown*** objects, ULONG* count) noexcept override;
    STDMETHODIMP Method28(OvkWord, OvkWord, OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP GetViews(DWORD flags, IovItemView*** views, ULONG* count) noexcept override;
    STDMETHODIMP GetVLIM(VLIM* moniker) noexcept override;
    STDMETHODIMP Method31(DWORD* result) noexcept override;
    STDMETHODIMP Method32(DWORD* result) noexcept override;
    STDMETHODIMP Method33(OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP Method34(OvkWord, OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP Method35(OvkWord, OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP Method36(OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP Method37(OvkWord, OvkWord) noexcept override { return S_FALSE; }
    STDMETHODIMP GetEditName(BSTR* name) noexcept override { return clearOutputs(E_NOTIMPL, name); }
    STDMETHODIMP Detach() noexcept override;
    STDMETHODIMP Method40(DWORD* first, DWORD* second) noexcept override { return clearOutputs(S_OK, first, second); }
    STDMETHODIMP EnumAttributes(IovEnumItemUIAttributes** attributes) noexcept override;
    STDMETHODIMP Method42(OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Method43(OvkWord) noexcept override { return S_OK; }
    STDMETHODIMP Method44(DWORD* result) noexcept override { return clearOutputs(S_OK, result); }
    STDMETHODIMP GetProvider(IUnknown** result) noexcept override;
    STDMETHODIMP Method46(OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method47(OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method48(OvkWord) noexcept override { return E_NOTIMPL; }

    // IovBindable2
    STDMETHODIMP EnumAliasVLIMs(IEnumVLIM** aliases) noexcept override;
    STDMETHODIMP Method5(VLIM*) noexcept override { return S_FALSE; }
    STDMETHODIMP Advise() noexcept override { return S_OK; }
    STDMETHODIMP Method7() noexcept override { return S_OK; }

    // IovUnBindable
    STDMETHODIMP ShouldUnbind(const VLIM* moniker, IUnknown* object) noexcept override;

    // IovPersistableItem3
    STDMETHODIMP Method3() noexcept override { return S_FALSE; }
    STDMETHODIMP Method4() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method5() noexcept override { return S_FALSE; }
    STDMETHODIMP Method6() noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method7(OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }

    // IovReportable
    STDMETHODIMP WriteReport(const wchar_t*, OvkWord, OvkWord, IovReportWriter*) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP GetReportName(BSTR* name) noexcept override { return GetName(name); }
    STDMETHODIMP GetReportIcon(long state, HICON* icon) noexcept override { return GetIcon(state, icon); }

    // IovTechSupport
    STDMETHODIMP Method3(OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }
    STDMETHODIMP Method4(OvkWord, OvkWord, OvkWord, OvkWord) noexcept override { return E_NOTIMPL; }

    // IovDeviceOverride
    STDMETHODIMP GetOverrideName(BSTR* name) noexcept override;

protected:
    /// One answer of GetHelpInfo.
    struct HelpInfo {
        std::wstring text;
        DWORD value = 0;
    };

    ~CovItemUI() = default;

    /// The object templates' step for the item's own count. At 0 the item leaves the live-item tables, while all of
    /// it still stands: its parts call the driver as they go, and meanwhile nobody may find it.
    ULONG InternalRelease() noexcept;

    static bool isOverlay(long iconState) noexcept
    {
        return iconState == kIconOverlay || iconState == kIconOpenOverlay;
    }
    static bool wantsStandardViews(DWORD flags) noexcept { return (flags & ~kViewsRouted) == 0; }

    /// For an item that was bound without a storage and has found its own.
    void setStorage(CvlComPtr<IovsStorage> storage) noexcept { m_storage = std::move(storage); }

    /// Lets the extension that the explorer has for an object take part in the item's commands and menus.
    void AddRoute(GUID objectId);
    virtual void InitRoutes();
    virtual void OnBind() {}

    virtual void OnNotify0(long /*argument*/) {}
    virtual void OnNotify1(long /*argument*/) {}
    virtual void OnNotify2(long /*argument*/) {}
    virtual void OnNotify3(long /*argument*/) {}
    virtual void OnNotify4(long /*argument*/) {}
    virtual void OnRefresh(long /*argument*/) {}
    virtual bool OnNotify6(long /*argument*/) { return true; }
    virtual void OnNotify7(long /*argument*/) {}
    virtual void OnNotify8(long /*argument*/) {}

    /// By default removes the stored object and everything below it, without asking.
    virtual HRESULT OnDelete(bool noConfirm);
    virtual bool HandlesKeys() const { return false; }
    virtual HRESULT OnKey(UINT message, WPARAM key, DWORD modifiers);
    virtual HRESULT OnGetViews(DWORD /*flags*/, ItemViews& /*views*/) { return S_OK; }
    virtual void OnGetAttributes(ItemAttributes& /*attributes*/) {}
    virtual HRESULT Method82(OvkWord, OvkWord) { return S_FALSE; }

    // One for each clipboard format. The medium starts out cleared.
    virtual HRESULT GetClassGuidData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT GetVLIMTextData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT GetQuillinkData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT GetOPCData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT GetTextData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT GetUnicodeTextData(FORMATETC* format, STGMEDIUM* medium);
    virtual HRESULT StringToMedium(const std::wstring& text, STGMEDIUM* medium);
    virtual HRESULT GetClipboardText(BSTR* text) { return GetName(text); }
    virtual std::optional<std::wstring> GetQuillinkText() { return std::nullopt; }
    virtual bool SupportsQuillink() const { return m_supportsQuillink; }
    virtual std::optional<std::wstring> GetOPCText() { return std::nullopt; }
    virtual bool SupportsOPC() const { return m_supportsOPC; }

    GUID commandSource() const noexcept override { return m_itemGuid; }
    CvlComPtr<CovCommand> GetCommandParent(DWORD index) override { return GetParentItem(index); }

    DWORD m_flags = kItemShown;
    /// By state: kIconNormal and so on. Atomic, since a remote item's hooks switch them on the remote framework's
    /// thread while the explorer reads them.
    std::array<std::atomic<int>, 4> m_iconIds{kNoResource, kNoResource, kNoResource, kNoResource};
    std::array<HelpInfo, 2> m_helpTexts;
    HelpInfo m_helpModule; ///< a value other than 0 offers it; the path is by default that of the resource module
    bool m_supportsQuillink = false;
    bool m_supportsOPC = false;

private:
    struct DataFormat {
        CLIPFORMAT id;
        HRESULT (CovItemUI::*render)(FORMATETC*, STGMEDIUM*);
    };

    /// From here on the provider no longer finds this item. Another item of the same name keeps its entries.
    void leaveLiveTables() noexcept;

    std::vector<DataFormat> offeredFormats() const;
    DataFormat offeredFormat(const FORMATETC& wanted) const;
    std::wstring clipboardText();
    void readHasChildren() noexcept;
    HRESULT removeFromTree() const noexcept;

    GUID m_itemGuid{};
    VLIM m_moniker;
    CvlComPtr<IovsStorage> m_storage;
    CvlComPtr<IovsObject> m_object;
    std::shared_ptr<CovLiveItems> m_liveItems; ///< also the way to the provider
    IovItemUI* m_overriddenItem = nullptr;     ///< without a reference: it belongs to the object that owns this one
    CovItemInfo* m_itemInfo = nullptr;
    std::wstring m_overrideName;
};
