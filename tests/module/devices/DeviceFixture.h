#pragma once

#include "tests/fixture/ModuleTest.h"

/// A device in the model, with the module's item for it.
struct Device {
    GUID id{};
    CvlComPtr<IovItemUI5> item;

    IovItemUI5* operator->() const { return item.get(); }
};

using Properties = std::map<ULONG, standin::Property>;
using ClassAttributes = std::map<tAttributeID, standin::Value>;
using Texts = std::vector<std::wstring>;

inline constexpr wchar_t kWindowsTarget[] = L"192.0.2.1";
inline constexpr wchar_t kLinuxTarget[] = L"192.0.2.2";

inline constexpr wchar_t kUnableToLaunch[] = L"Unable to launch dialog.  Please confirm the driver software is "
                                             L"installed correctly and that configuration support is included.";

class DeviceFixture : public ModuleTest {
protected:
    DeviceFixture()
    {
        standin::addSystem(kWindowsTarget, L"Windows 10");
        standin::addSystem(kLinuxTarget, L"Linux Real-Time");
    }

    /// A present device called Dev1, whose bag also has `properties`.
    static GUID plugIn(const GUID& classId, const Properties& properties = {}, const wchar_t* machine = L"")
    {
        const GUID id = standin::addDevice(classId, L"Dev1", {}, machine);
        for (const auto& [tag, value] : properties)
            setProperty(id, tag, value);
        return id;
    }

    /// Loads the item afresh: the storage observer may have had one made before the device was as the test wants it.
    Device show(const GUID& id)
    {
        host.dropItem(id);
        Device device{id, host.item(id)};
        if (!device.item)
            throw std::runtime_error("the module made no item for the device");
        host.clearLog();
        return device;
    }

    Device device(const GUID& classId, const Properties& properties = {}, const wchar_t* machine = L"")
    {
        return show(plugIn(classId, properties, machine));
    }

    static GUID product(ClassAttributes attributes, const GUID& base = kClassDevice)
    {
        return standin::addClass(base, L"Product", std::move(attributes));
    }

    static void setProperty(const GUID& id, ULONG tag, const standin::Property& value)
    {
        standin::model()->object(id).properties[tag] = value;
    }

    /// The id of the one overlay icon of both states; 0 without one.
    int overlayOf(const Device& shown) const
    {
        for (const int id : {-11134, -11147}) {
            if (showsIcon(shown.item, 2, id) && showsIcon(shown.item, 3, id))
                return id;
        }
        HICON icon = nullptr;
        EXPECT_EQ(shown->GetIcon(2, &icon), E_FAIL);
        return 0;
    }

    /// What an entry of a menu or toolbar shows and does, besides its place.
    struct Look {
        const wchar_t* text;
        GUID command; ///< GUID_NULL for one that is made afresh each time
        const wchar_t* status;
        int icon; ///< 0 for none
    };

    /// Compares the entries of `menu` that are not separators with `looks`, in order.
    void expectLooks(const standin::Menu& menu, const std::vector<Look>& looks) const
    {
        std::vector<const standin::MenuItem*> entries;
        for (const standin::MenuItem& entry : menu) {
            if (entry.type != OvkEntryType::Separator)
                entries.push_back(&entry);
        }
        ASSERT_EQ(entries.size(), looks.size());
        for (std::size_t i = 0; i < looks.size(); ++i) {
            const Look& look = looks[i];
            const standin::MenuItem& entry = *entries[i];
            SCOPED_TRACE(narrow(look.text, CP_UTF8));
            EXPECT_EQ(entry.text, look.text);
            if (!isNull(look.command)) {
                EXPECT_EQ(entry.command.guid, look.command);
            }
            EXPECT_EQ(entry.secondText, look.status);
            if (look.icon == 0) {
                EXPECT_EQ(entry.icon, nullptr);
            } else {
                EXPECT_TRUE(isIcon(entry.icon, look.icon)) << look.icon;
            }
        }
    }

    /// Matches the standard error box.
    static auto isErrorBox(const std::wstring& text, const std::wstring& source, int code)
    {
        const std::wstring start = text + L"\nError " + std::to_wstring(code) + L" occurred at " + source + L"\n";
        return testing::FieldsAre(testing::StartsWith(start), L"Error", 0x10U);
    }
};
