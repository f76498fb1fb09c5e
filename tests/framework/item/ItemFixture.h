#pragma once

#include "tests/fixture/FrameworkTest.h"

/// Makes live items the way an item info does.
class ItemFixture : public FrameworkTest {
protected:
    static GUID addObject(const std::wstring& name, const GUID& parent = {})
    {
        return standin::addObject(kClassContainer, name, parent);
    }

    /// Unbound when the store has no object with this id.
    template <class Item = CovItemUI>
    CvlComPtr<Item> bindItem(const GUID& id = standin::newId())
    {
        const auto whole = CVLComPolyObject<Item>::CreateAddRefed();
        Item& item = whole->Contained();
        const auto object = standin::openObject(id);
        const std::wstring machine = object ? standin::model()->object(id).machine : L"";
        item.SetVLIM(makeMoniker(machine.c_str(), id, kKindStorageObject));
        item.Bind(id, object.get(), object ? standin::openStorage(machine).get() : nullptr, provider.get());
        provider->EnterInFirstTable(item);
        return &item;
    }

    /// The same, and the host has it as its item for the id.
    template <class Item = CovItemUI>
    CvlComPtr<Item> showItem(const GUID& id = standin::newId())
    {
        auto item = bindItem<Item>(id);
        host.setItem(id, static_cast<IovItemUI*>(item.get()));
        return item;
    }
};
