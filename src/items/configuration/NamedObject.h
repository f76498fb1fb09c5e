#pragma once

#include "items/configuration/APIObj.h"

#include <span>

/// All that differs between a channel, a task and a scale.
struct NamedObjectKind {
    struct Box {
        int text = kNoResource;
        int caption = kNoResource;
    };

    tStorageClass storageClass = kStorageNone;
    bool hasDriverTwin = false; ///< the driver knows the object by another id than the tree does
    DWORD nameAttribute = 0;
    tAttributeID deletableProperty = 0;
    tAttributeID renamableProperty = 0;
    int icon = kNoResource;
    int invalidIcon = kNoResource; ///< without one, validity is not checked
    GUID deleteCommand{};
    /// Dependants of these classes make a rename ask whether to fix them. Without any, it always fixes.
    std::span<const tStorageClass> dependantClasses{};
    Box askToFixDependants{};
    Box nameRejected{};
    Box askToDelete{}; ///< the text takes the object's name
};

/// A channel, a task or a scale: an object that the user names, and that the driver renames and deletes.
class CTelvoNamedObject : public CTelvoAPIObj {
public:
    /// `kind` must outlive the item.
    explicit CTelvoNamedObject(const NamedObjectKind& kind) noexcept : m_kind(kind) {}

    STDMETHODIMP SetName(BSTR name) noexcept override;
    STDMETHODIMP GetIcon(long state, HICON* icon) noexcept override;
    STDMETHODIMP GetFlags(DWORD* flags) noexcept override;

protected:
    ~CTelvoNamedObject() = default;

    void OpenSessions(tStatus2& status) override;
    void OnPopupMenu(MenuWriter& menu) override;
    HRESULT OnDelete(bool noConfirm) override;

private:
    GUID driverObjectId(tStatus2& status) const;
    std::wstring readName(tStatus2& status) const;

    HRESULT rename(const wchar_t* name);
    std::optional<bool> decideToFixDependants(const GUID& id, tStatus2& status) const;
    void notifyParents(tStatus2& status) const;

    void refreshValidity();

    const NamedObjectKind& m_kind;
    bool m_valid = false;
    std::uint64_t m_checkedAtChange = 0; ///< the driver's change number for which m_valid holds
};
