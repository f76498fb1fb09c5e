#include "tests/sweep/Trip.h"

#include <psapi.h>

using namespace standin;

namespace {

BOOL CALLBACK collectWindow(HWND window, LPARAM windows) noexcept
{
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

template <class Map, class Name>
void listDifferences(const Map& one, const Map& other, Name name, std::set<std::string>& names)
{
    for (const auto& [from, to] : {std::tie(one, other), std::tie(other, one)}) {
        for (const auto& [key, value] : from) {
            if (!to.contains(key) || to.at(key) != value)
                names.insert(narrow(name(key, value)));
        }
    }
}

} // namespace

void Mishap::arm() const
{
    if (kind == Allocation)
        failNthAllocation(n);
    else if (n != 0)
        failNthCall(n);
}

bool Mishap::hasStruck() const
{
    return kind == Allocation ? allocationHasFailed() : !failedCall().empty();
}

std::string Mishap::describe() const
{
    if (!hasStruck())
        return "nothing failing";
    return kind == Allocation ? formatText("allocation %d failing", n)
                              : formatText("call %d (%s) failing", n, failedCall().c_str());
}

StoreContents StoreContents::now()
{
    StoreContents contents;
    const auto locked = model();
    contents.m_objects.insert(locked->objects.begin(), locked->objects.end());
    for (const auto& [name, system] : locked->systems)
        contents.m_systems[name] = {system.devices, system.changeNumber, system.uncommitted.size()};
    return contents;
}

std::vector<std::string> StoreContents::differencesFrom(const StoreContents& other) const
{
    const auto objectName = [](const GUID&, const Object& object) { return object.name(); };
    const auto systemName = [](const std::wstring& name, const SystemContents&) { return L"system " + name; };
    std::set<std::string> names;
    listDifferences(m_objects, other.m_objects, objectName, names);
    listDifferences(m_systems, other.m_systems, systemName, names);
    return {names.begin(), names.end()};
}

Trip::Trip(const Module& module, HWND mainWindow, const Mishap& mishap)
    : m_module(module), m_image(imageOf(module.handle())), m_mishap(mishap)
{
    EnableWindow(mainWindow, TRUE);
    host.setWindows(mainWindow, mainWindow);
}

Trip::~Trip()
{
    EXPECT_TRUE(IsWindowEnabled(host.mainWindow())) << "the main window was left disabled";
    EXPECT_THAT(windowsPointingInto(m_image), testing::IsEmpty());
}

void Trip::startUp()
{
    const auto provider = m_module.provider();
    ASSERT_TRUE(provider);
    const HRESULT connected = host.connect(provider.get());
    const HRESULT started = host.runJobs();
    if (isSmooth()) {
        EXPECT_EQ(connected, S_OK);
        EXPECT_EQ(started, S_OK);
    }
}

void Trip::setOut()
{
    m_storeAtStart = StoreContents::now();
    host.clearLog();
    recordCalls();
    m_mishap.arm();
}

void Trip::shutDown()
{
    pumpMessages();
    const HRESULT result = host.disconnect();
    if (isSmooth()) {
        EXPECT_EQ(result, S_OK);
    }
    pumpMessages();
}

CvlComPtr<IovItemUI5> Trip::item(const GUID& id, const wchar_t* machine)
{
    // The explorer needs task memory for the item's moniker before it comes to the module.
    return guarded(CvlComPtr<IovItemUI5>(), [&] { return host.item(id, machine); });
}

void Trip::choose(const GUID& id, const std::wstring& text)
{
    const auto chosen = item(id);
    const Menu menu = popupMenuOf(chosen.get());
    const auto entry = std::ranges::find(menu, text, &MenuItem::text);
    if (entry != menu.end() && isEnabled(chosen.get(), entry->command))
        chosen->Execute(entry->command.guid, entry->command.param);
}

std::vector<std::wstring> Trip::expand(const GUID& id, const wchar_t* machine)
{
    const auto shown = item(id, machine);
    if (!shown)
        return {};

    std::vector<std::wstring> names{nameOf(shown.get())};
    DWORD flags = 0;
    shown->GetFlags(&flags);
    for (const long state : {kIconNormal, kIconOverlay}) {
        HICON icon = nullptr;
        shown->GetIcon(state, &icon);
    }
    toolbarOf(shown.get());
    for (const MenuItem& entry : popupMenuOf(shown.get()))
        isEnabled(shown.get(), entry.command);

    for (const GUID& child : childrenOf(shown.get()))
        std::ranges::move(expand(child, machine), std::back_inserter(names));
    return names;
}

void Trip::visitViews(const GUID& id, const std::function<void(HWND)>& whileOpen)
{
    for (const auto& view : viewsOf(item(id).get())) {
        nameOf(view.get());
        HWND window = nullptr;
        if (FAILED(view->OvkCreateWindow(host.mainWindow(), &window)))
            continue;
        EXPECT_TRUE(IsWindow(window)) << "a view that reports success has no window";
        MoveWindow(window, 0, 0, 500, 300, FALSE);
        ShowWindow(window, SW_SHOWNA);
        view->Activate();
        pumpMessages();
        whileOpen(window);

        view->Deactivating();
        ShowWindow(window, SW_HIDE);
        view->Deactivate();
        view->NotifyClose();
        view->DestroyWindow();
        EXPECT_FALSE(IsWindow(window)) << "a closed view has kept its window";
    }
}

UniqueWindow createMainWindow()
{
    return UniqueWindow(CreateWindowExA(0, "STATIC", "Explorer", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                        nullptr, nullptr));
}

std::vector<HWND> windowsOfThisThread()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), collectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            windows.push_back(window);
    }
    for (const HWND top : std::vector(windows))
        EnumChildWindows(top, collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<std::string> windowsPointingInto(std::span<const BYTE> image)
{
    const auto isInside = [&](LONG_PTR address) { return liesIn(image, address); };
    std::vector<std::string> classes;
    for (const HWND window : windowsOfThisThread()) {
        // Asked in the other character set, Windows gives a handle in place of a procedure's address.
        if (std::ranges::any_of(std::array{GetWindowLongPtrA(window, GWLP_WNDPROC),
                                           GetWindowLongPtrW(window, GWLP_WNDPROC),
                                           GetWindowLongPtrA(window, GWLP_HINSTANCE)},
                                isInside))
            classes.push_back(classNameOf(window));
    }
    return classes;
}

std::span<const BYTE> imageOf(HMODULE module)
{
    MODULEINFO info{};
    GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info);
    return {static_cast<const BYTE*>(info.lpBaseOfDll), info.SizeOfImage};
}

bool liesIn(std::span<const BYTE> image, LONG_PTR address)
{
    return static_cast<UINT_PTR>(address) - reinterpret_cast<UINT_PTR>(image.data()) < image.size();
}

std::string classNameOf(HWND window)
{
    char name[MAX_PATH];
    return {name, static_cast<std::size_t>(GetClassNameA(window, name, sizeof name))};
}
