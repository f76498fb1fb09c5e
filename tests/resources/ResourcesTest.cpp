#include "support/Holders.h"
#include "support/Text.h"

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <vector>

namespace {

using testing::ContainerEq;
using testing::HasSubstr;

struct Language {
    const char* name;
    const char* file; ///< Null for English, which is linked into this program as it is into the module.
    UINT codePage;
    const wchar_t* errorCaption;
};

void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.name;
}

constexpr Language kLanguages[] = {
    {"English", nullptr, 1252, L"Error"},           {"French", "vltkfuifrau.dll", 1252, L"Erreur"},
    {"German", "vltkfuideuu.dll", 1252, L"Fehler"}, {"Japanese", "vltkfuijpnu.dll", 932, L"エラー"},
    {"Korean", "vltkfuikoru.dll", 949, L"오류"},    {"Chinese", "vltkfuichsu.dll", 936, L"错误"},
};

HMODULE english()
{
    return GetModuleHandleA(nullptr);
}

std::filesystem::path pathOf(HMODULE module)
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

std::wstring textOf(HMODULE module, UINT id)
{
    const wchar_t* text = L"";
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
    return {text, static_cast<std::size_t>(length)};
}

using Texts = std::map<UINT, std::wstring>;

/// A block of the string table holds this many counted texts; block n has those from id (n - 1) * 16 on.
constexpr UINT kTextsInABlock = 16;

BOOL CALLBACK readBlock(HMODULE module, LPCSTR type, LPCSTR block, WORD language, LONG_PTR texts) noexcept
{
    const HRSRC resource = FindResourceExA(module, type, block, language);
    const auto* at = resource ? static_cast<const wchar_t*>(LockResource(LoadResource(module, resource))) : nullptr;
    if (!at)
        return TRUE;
    const wchar_t* const end = at + SizeofResource(module, resource) / sizeof(wchar_t);
    const UINT first = (static_cast<UINT>(reinterpret_cast<UINT_PTR>(block)) - 1) * kTextsInABlock;
    for (UINT id = first; id < first + kTextsInABlock && at < end; ++id) {
        const std::size_t counted = *at++;
        const std::size_t length = std::min<std::size_t>(counted, end - at);
        if (length != 0)
            reinterpret_cast<Texts*>(texts)->insert_or_assign(id, std::wstring(at, length));
        at += length;
    }
    return TRUE;
}

BOOL CALLBACK readBlockInEachLanguage(HMODULE module, LPCSTR type, LPSTR block, LONG_PTR texts) noexcept
{
    return IS_INTRESOURCE(block) ? EnumResourceLanguagesA(module, type, block, readBlock, texts) : TRUE;
}

/// Every text that the module has, whatever its id.
Texts textsOf(HMODULE module)
{
    Texts texts;
    EnumResourceNamesA(module, RT_STRING, readBlockInEachLanguage, reinterpret_cast<LONG_PTR>(&texts));
    return texts;
}

/// What a translation has to keep of each text: format specifiers, line breaks and the mark of an access key.
Texts markupOf(HMODULE module)
{
    Texts markups;
    for (const auto& [id, text] : textsOf(module)) {
        std::wstring& markup = markups[id];
        for (std::size_t at = 0; (at = text.find_first_of(L"%\n&", at)) != text.npos; ++at)
            markup += text.substr(at, text[at] == L'%' ? 2 : 1);
    }
    return markups;
}

std::string_view bytesOf(HMODULE module, const char* type, int id)
{
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!resource)
        return {};
    return {static_cast<const char*>(LockResource(LoadResource(module, resource))), SizeofResource(module, resource)};
}

/// Expects each icon to load from an image drawn for that very size, and no two of them to look alike.
void expectIcons(HMODULE module, std::initializer_list<int> ids)
{
    std::set<std::string_view> seen;
    for (const int id : ids) {
        for (const int size : {16, 32}) {
            SCOPED_TRACE(testing::Message() << "icon " << id << " at size " << size);
            const Unique<HICON, DestroyIcon> icon(
                static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0)));
            ASSERT_TRUE(icon);

            const std::string_view group = bytesOf(module, RT_GROUP_ICON, id);
            std::vector<BYTE> directory(group.begin(), group.end());
            const std::string_view image =
                bytesOf(module, RT_ICON, LookupIconIdFromDirectoryEx(directory.data(), TRUE, size, size, 0));
            ASSERT_GT(image.size(), sizeof(BITMAPINFOHEADER));
            EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(image.data())->biWidth, size);
            EXPECT_TRUE(seen.insert(image).second);
        }
    }
}

class ModuleResources : public testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        if (const char* file = GetParam().file) {
            m_library.reset(LoadLibraryW((pathOf(english()).parent_path() / "UI Providers" / file).c_str()));
            ASSERT_TRUE(m_library);
        }
    }

    HMODULE module() const { return m_library ? m_library.get() : english(); }

private:
    UniqueModule m_library;
};

TEST_P(ModuleResources, HaveEveryTextWithItsMarkup)
{
    EXPECT_EQ(textsOf(module())[75], GetParam().errorCaption);
    EXPECT_THAT(markupOf(module()), ContainerEq(markupOf(english())));
}

TEST_P(ModuleResources, HaveTextsThatSurviveTheirCodePage)
{
    const UINT codePage = GetParam().codePage;
    for (const auto& [id, text] : textsOf(module()))
        EXPECT_EQ(widen(narrow(text, codePage), codePage), text) << "text " << id;
}

TEST_P(ModuleResources, NameTheSupportAddress)
{
    for (const UINT id : {122, 231})
        EXPECT_THAT(textOf(module(), id), HasSubstr(widen(SUPPORT_ADDRESS, CP_UTF8))) << "text " << id;
}

TEST_P(ModuleResources, HaveEveryIconInBothSizes)
{
    expectIcons(module(), {114, 115, 116, 121, 131, 133, 135, 137, 139, 140, 143, 148, 149, 150, 174, 175,
                           187, 188, 189, 193, 198, 199, 204, 206, 258, 259, 266, 270, 279, 291, 292});
}

TEST_P(ModuleResources, HaveBothDialogs)
{
    const struct {
        int id;
        DWORD style;
        short width, height;
        WORD controls;
    } dialogs[] = {{104, 0x46C00040, 186, 127, 0}, {151, 0x800000C0, 227, 66, 2}};

    for (const auto& expected : dialogs) {
        SCOPED_TRACE(expected.id);
        const std::string_view bytes = bytesOf(module(), RT_DIALOG, expected.id);
        ASSERT_GT(bytes.size(), sizeof(DLGTEMPLATE));
        const DLGTEMPLATE dialog = *reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
        EXPECT_EQ(dialog.style, expected.style);
        EXPECT_EQ(dialog.cx, expected.width);
        EXPECT_EQ(dialog.cy, expected.height);
        EXPECT_EQ(dialog.cdit, expected.controls);
    }

    InitCommonControls();
    const UniqueWindow progress(CreateDialogParamA(module(), MAKEINTRESOURCEA(151), nullptr, nullptr, 0));
    ASSERT_TRUE(progress);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(progress.get(), 9002), GWL_STYLE), 0x50020000);
    EXPECT_NE(FindWindowExA(progress.get(), nullptr, "msctls_progress32", nullptr), nullptr);
    EXPECT_EQ(FindWindowExA(progress.get(), nullptr, "msctls_progress32", nullptr), GetDlgItem(progress.get(), 9004));
}

TEST_P(ModuleResources, NameTheirFileInTheVersionInformation)
{
    const std::filesystem::path path = pathOf(module());
    std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, block.size(), block.data()));

    void* value = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &size));
    const auto* translation = static_cast<const WORD*>(value);
    const std::wstring key =
        widen(formatText("\\StringFileInfo\\%04X%04X\\OriginalFilename", translation[0], translation[1]));
    ASSERT_TRUE(VerQueryValueW(block.data(), key.c_str(), &value, &size));
    EXPECT_EQ(narrow(static_cast<const wchar_t*>(value)), GetParam().file ? GetParam().file : "vltkfuiu.dll");
}

INSTANTIATE_TEST_SUITE_P(Languages, ModuleResources, testing::ValuesIn(kLanguages), testing::PrintToStringParamName());

TEST(EnglishTexts, KeepTheirSpellingAndBlanks)
{
    const std::pair<UINT, const wchar_t*> texts[] = {
        {0, L""},
        {59, L""},
        {81, L"Are you sure you want to delete the task '%s'?"},
        {87, L"VL-Telv&o Configuration"},
        {101, L"The device reset has failed.  The error report from the device driver is as follows:\n\n"},
        {237, L"The required device information was not present on the target. Please update, install, or re-install "
              L"the software assocated with this device."},
        {289, L"An unexpected error has occurred.\n\nError Code: %d"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(textOf(english(), id), text) << "text " << id;
}

TEST(ExplorerResourceModules, HaveEveryBorrowedIconInBothSizes)
{
    for (const char* file : {"VlOvkRes.dll", "VlOvkResDEU.dll"}) {
        SCOPED_TRACE(file);
        const UniqueModule module(LoadLibraryA(file));
        ASSERT_TRUE(module);
        expectIcons(module.get(), {11048, 11116, 11124, 11134, 11147, 12101, 12105, 12112, 12115, 12134});
    }
    const UniqueModule last(LoadLibraryA("OvOvk.dll"));
    ASSERT_TRUE(last);
    expectIcons(last.get(), {11000, 11129});
}

} // namespace
