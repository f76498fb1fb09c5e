#pragma once

// The records that say which class of item the explorer gets for an object, and how that item is bound.
// They are shared by every provider and thread, and never change.

#include "framework/item/ItemUI.h"
#include "framework/wizard/CreateNewWizard.h"
#include "provider/Provider.h"

#include <optional>

/// The explorer's request for an item.
struct ItemRequest {
    const VLIM& moniker;
    IUnknown* object; ///< the item that ours is to override, or null
    CvlTKFuiProvider& provider;
};

// How a record's machine filter applies.
inline constexpr DWORD kMachineMustEqual = 0x1;
inline constexpr DWORD kMachineMustDiffer = 0x2;

/// When a record applies. What is left at its default does not count.
struct ItemRule {
    bool autoCreate = true; ///< otherwise the item is made only on request, to override another
    bool (CovProvider::*predicate)(const VLIM&) const noexcept = nullptr;
    std::wstring_view machineFilter{};
    DWORD filterFlags = 0;
    GUID requiredObjectId{};
    IID interfaceId{}; ///< that an object to be overridden must have
};

using ItemConditionTest = bool (CvlTKFuiProvider::*)(IovsObject*, ItemCondition) const;

class CovpBindableItemInfo : public CovItemInfo {
public:
    explicit CovpBindableItemInfo(const ItemRule& rule) noexcept : m_rule(rule) {}
    virtual ~CovpBindableItemInfo() = default;

    const ItemRule& rule() const noexcept { return m_rule; }

    /// Whether the record takes a moniker that has no kind.
    virtual bool MatchesUnclassified(const VLIM&) const { return false; }
    virtual bool CanCreateOnRequest(const ItemRequest& request, ULONG index) const;
    /// S_FALSE when the record does not apply. On a failure there is no item.
    HRESULT CreateItem(const ItemRequest& request, IUnknown* outer, IUnknown** item) noexcept;

protected:
    /// When the record applies, the id of the object that its item is to be bound to.
    virtual std::optional<GUID> Match(const ItemRequest& request) const;
    /// The bound item's own IUnknown, or null when it could not be bound.
    virtual CvlComPtr<IUnknown> Instantiate(const ItemRequest& request, const GUID& objectId, IUnknown* outer) = 0;

    // The rules behind the templates below, here so that they are compiled once.
    bool meetsCondition(const ItemRequest& request, ItemConditionTest condition) const;
    bool bindToStorage(const ItemRequest& request, const GUID& objectId, bool lookUpFirst, CovItemUI& item);
    bool bindAsOverride(const ItemRequest& request, const GUID& objectId, const wchar_t* owner, CovItemUI& item);

private:
    bool matchesMachine(const wchar_t* machine) const noexcept;

    const ItemRule m_rule;
};

/// Creates a T, which is a tree item or a wizard, and binds it to nothing but the provider.
template <class T>
class CovpBindableItemInfoT : public CovpBindableItemInfo {
public:
    using CovpBindableItemInfo::CovpBindableItemInfo;

protected:
    virtual bool BindItem(const ItemRequest& request, const GUID& /*objectId*/, T& item)
    {
        if constexpr (kIsWizard)
            return SUCCEEDED(item.BindProvider(&request.provider));
        else
            return SUCCEEDED(static_cast<CovItemUI&>(item).Bind({}, nullptr, nullptr, &request.provider));
    }

private:
    static constexpr bool kIsWizard = std::derived_from<T, CovCreateNewWizard>;
    CvlComPtr<IUnknown> Instantiate(const ItemRequest& request, const GUID& objectId, IUnknown* outer) final
    {
        const auto object = CVLComPolyObject<T>::CreateAddRefed(outer);
        T& item = object->Contained();
        if constexpr (kIsWizard)
            item.SetTarget(&request.moniker);
        else
            item.SetVLIM(request.moniker);

        if (!BindItem(request, objectId, item))
            return nullptr;
        item.OnItemCreated(object.get());
        return object;
    }
};

/// An item that stands for the object in its moniker.
template <class T>
class CovpItemUIInfoT : public CovpBindableItemInfoT<T> {
public:
    /// With `lookUpFirst` the item is bound to the stored object of that id, and is not made without one.
    CovpItemUIInfoT(const ItemRule& rule, bool lookUpFirst) noexcept
        : CovpBindableItemInfoT<T>(rule), m_lookUpFirst(lookUpFirst)
    {}

protected:
    bool BindItem(const ItemRequest& request, const GUID& objectId, T& item) override
    {
        return this->bindToStorage(request, objectId, m_lookUpFirst, item);
    }

private:
    const bool m_lookUpFirst;
};

/// The same for a stored object that meets a condition.
template <class T>
class CovpItemCondInfoT : public CovpItemUIInfoT<T> {
public:
    CovpItemCondInfoT(const ItemRule& rule, bool lookUpFirst, ItemConditionTest condition) noexcept
        : CovpItemUIInfoT<T>(rule, lookUpFirst), m_condition(condition)
    {}

protected:
    std::optional<GUID> Match(const ItemRequest& request) const override
    {
        const auto objectId = CovpItemUIInfoT<T>::Match(request);
        return objectId && this->meetsCondition(request, m_condition) ? objectId : std::nullopt;
    }

private:
    const ItemConditionTest m_condition;
};

/// How the explorer's device leads to the stored object of the driver that owns it.
struct DeviceRule {
    const wchar_t* ownerName = nullptr;
    ItemConditionTest condition = nullptr;
    ULONG ownerTag = 0; ///< the property with the owner's object id; 0 for that of the owner's entry
    GUID deviceClass{};

    /// The id of the owner's object, which is GUID_NULL without a device class; nothing when the rule does not apply.
    std::optional<GUID> findOwnerObject(const ItemRequest& request) const;
};

/// An item that overrides one of the explorer's devices.
template <class T>
class CovpDeviceItemOvsInfoT : public CovpBindableItemInfoT<T> {
public:
    CovpDeviceItemOvsInfoT(const ItemRule& rule, const DeviceRule& device) noexcept
        : CovpBindableItemInfoT<T>(rule), m_device(device)
    {}

    bool CanCreateOnRequest(const ItemRequest& request, ULONG index) const override
    {
        return index == 0 && CovpBindableItemInfo::CanCreateOnRequest(request, 0);
    }

protected:
    /// The moniker is tried first: it costs no call outside.
    std::optional<GUID> Match(const ItemRequest& request) const override
    {
        return CovpBindableItemInfo::Match(request) ? m_device.findOwnerObject(request) : std::nullopt;
    }

    bool BindItem(const ItemRequest& request, const GUID& objectId, T& item) override
    {
        return this->bindAsOverride(request, objectId, m_device.ownerName, item);
    }

private:
    const DeviceRule m_device;
};
