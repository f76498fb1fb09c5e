#pragma once

#include "framework/item/ItemUI.h"
#include "framework/provider/Provider.h"
#include "tests/fixture/StandInTest.h"

/// A default provider that is connected to the host, and items that are bound the way an item info binds them.
class ItemFixture : public StandInTest {
protected:
    static constexpr GUID kPlainClass = "{0A11CE00-0000-4000-8000-000000000001}"_guid;

    ItemFixture()
    {
        standin::model()->classes[kPlainClass] = {};
        provider->Initialize(static_cast<IovHost*>(&host), 0, static_cast<IovHostServices*>(&host), 0);
    }

    ~ItemFixture() override { host.dropItems(); }

    static GUID addObject(const std::wstring& name, const GUID& parent = {})
    {
        return standin::addObject(kPlainClass, name, parent);
    }

    /// Unbound when the store has no object with this id.
    template <class Item = CovItemUI>
    CvlComPtr<Item> makeItem(const GUID& id = standin::newId())
    {
        const auto whole = CVLComPolyObject<Item>::CreateAddRefed();
        Item& item = whole->Contained();
        const auto object = standin::openObject(id);
        item.SetVLIM(makeMoniker(nullptr, id, kKindStorageObject));
        item.Bind(id, object.get(), object ? standin::openStorage().get() : nullptr, provider.get());
        provider->EnterInFirstTable(item);
        return &item;
    }

    /// The same, and the host has it as its item for the id.
    template <class Item = CovItemUI>
    CvlComPtr<Item> showItem(const GUID& id = standin::newId())
    {
        auto item = makeItem<Item>(id);
        host.setItem(id, static_cast<IovItemUI*>(item.get()));
        return item;
    }

    CvlComPtr<CovProvider> provider = CVLComObject<CovProvider>::CreateAddRefed();
};
