// Loading, starting, shutting down and unloading the DLL, and what it exports.

#include "tests/fixture/HiddenWindows.h"
#include "tests/fixture/ModuleTest.h"

#include "standins/sample/Sample.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <thread>

using namespace standin;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

template <class T>
const T* at(HMODULE module, DWORD address)
{
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(module) + address);
}

template <class T>
const T* directory(HMODULE module, int index)
{
    const auto* headers = at<IMAGE_NT_HEADERS>(module, at<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    return at<T>(module, headers->OptionalHeader.DataDirectory[index].VirtualAddress);
}

bool isProviderLoaded(const Module& module)
{
    return findExport<bool __stdcall()>(module.handle(), "_pvIsProviderLoaded@0")();
}

/// An event that stays set once set.
UniqueHandle newEvent()
{
    return UniqueHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
}

/// Holds each notice of a stored object on its way to the host, once it has set `running`, until `release` is set.
void holdObjectNotices(HANDLE running, HANDLE release)
{
    onCall("IovHostServices::NotifyObject", [=] {
        SetEvent(running);
        WaitForSingleObject(release, INFINITE);
    });
}

/// Waits as the explorer's thread does, answering what other threads send it meanwhile.
void waitPumping(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        pumpMessages();
}

constexpr GUID kReassignNames = "{70CEE4CD-AA15-43C4-93EB-42ED6FD1DB9E}"_guid;

/// A window of the explorer's thread that runs a function for each message another thread sends it.
class SentMessages {
public:
    explicit SentMessages(std::function<void()> onMessage) : m_onMessage(std::move(onMessage))
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kName;
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, kName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    SentMessages(const SentMessages&) = delete;
    SentMessages& operator=(const SentMessages&) = delete;
    ~SentMessages() { DestroyWindow(m_window); }

    void send() const { SendMessageA(m_window, WM_APP, 0, 0); }

private:
    static constexpr char kName[] = "LifecycleSentMessages";

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM first, LPARAM second)
    {
        if (message != WM_APP)
            return DefWindowProcA(window, message, first, second);
        reinterpret_cast<SentMessages*>(GetWindowLongPtrA(window, GWLP_USERDATA))->m_onMessage();
        return 0;
    }

    std::function<void()> m_onMessage;
    HWND m_window = nullptr;
};

using Lifecycle = StandInTest;

TEST_F(Lifecycle, ExportsSevenFunctionsUnderTheirOrdinals)
{
    const Module module;
    const auto* exports = directory<IMAGE_EXPORT_DIRECTORY>(module.handle(), IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::map<int, std::string> names;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names[exports->Base + at<WORD>(module.handle(), exports->AddressOfNameOrdinals)[i]] =
            at<char>(module.handle(), at<DWORD>(module.handle(), exports->AddressOfNames)[i]);
    }
    EXPECT_EQ(exports->NumberOfFunctions, 7U);
    EXPECT_EQ(names, (std::map<int, std::string>{{5, "ovGetProvider"},
                                                 {6, "DoSomething"},
                                                 {7, "_deleteProviderTaskOrChannel@4"},
                                                 {8, "_pvBrowseToItem@4"},
                                                 {9, "_pvCloseOVKWindow@0"},
                                                 {10, "_pvIsProviderLoaded@0"},
                                                 {11, "_ovwValidateRemoteTarget@8"}}));
}

TEST_F(Lifecycle, NeedsNeitherTheDriverNorACompilerLibraryToLoad)
{
    const Module module;
    const auto* import = directory<IMAGE_IMPORT_DESCRIPTOR>(module.handle(), IMAGE_DIRECTORY_ENTRY_IMPORT);
    for (; import->Name != 0; ++import) {
        const std::string name = at<char>(module.handle(), import->Name);
        EXPECT_THAT(name, testing::Not(testing::AnyOf(testing::StartsWith("lib"), "VLPALU.dll", "vlmdbgu.dll",
                                                      "vlovkimp.dll", "vlmhwcfu.dll", "vltlxfu.dll", "ovkmodel.dll")));
    }
}

// The toolchain's resolver would take the copy beside the program.
TEST_F(Lifecycle, LooksForTheDriverInItsOwnFolderFirst)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("provider" + std::to_string(GetCurrentProcessId()));
    const fs::path library = folder / "vlmhwcfu.dll";
    fs::remove_all(folder);
    fs::create_directory(folder);
    fs::copy(Module::path(), folder);
    fs::copy(installationFolder() + L"Orvikan\\vlmhwcfu.dll", folder);
    {
        const UniqueModule module(LoadLibraryW((folder / "vltkfuiu.dll").c_str()));
        ASSERT_TRUE(module);
        EXPECT_FALSE(GetModuleHandleW(library.c_str()));
        findExport<HRESULT __stdcall(const wchar_t*, DWORD)>(module.get(), "_ovwValidateRemoteTarget@8")(L"", 0);
    }
    EXPECT_TRUE(UniqueModule(GetModuleHandleW(library.c_str())));
    fs::remove_all(folder);
}

TEST_F(Lifecycle, RunsFromLoadingToUnloadingTwiceInOneProcess)
{
    for (int round = 0; round < 2; ++round) {
        {
            const Module module;
            auto provider = module.provider();
            ASSERT_EQ(host.connect(provider.get()), S_OK);
            EXPECT_EQ(host.log().jobNames.back(), "CvlTKFuiProvider::Initialize");
            EXPECT_EQ(openCount("driver session"), 0);
            EXPECT_FALSE(isProviderLoaded(module));

            host.runJobsOnThreads();
            host.waitForJobs();
            EXPECT_EQ(openCount("driver session"), 1);
            EXPECT_TRUE(isProviderLoaded(module));

            findExport<void __stdcall()>(module.handle(), "_pvCloseOVKWindow@0")();
            EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 1);

            EXPECT_EQ(host.disconnect(), S_OK);
            EXPECT_EQ(openCount("driver session"), 0);
            EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 0);
            provider.reset();
            EXPECT_FALSE(isProviderLoaded(module));
        }
        EXPECT_FALSE(Module::isInMemory());
        pumpMessages();
        host.holdJobs();
    }
}

// The shutdown leaves the window of a thread that is inside one of its messages to that thread. The thread may come
// back to it only after the module has gone.
TEST_F(Lifecycle, AHiddenWindowLeftToABusyThreadKeepsNoCodeOfTheUnloadedModule)
{
    if (pumpsOnEveryCall())
        GTEST_SKIP() << "the assistant's second post runs the first one's work, which the assistant waits for after it";
    const HWND mainWindow = host.mainWindow();
    const UniqueHandle running = newEvent(), release = newEvent(), firstDispatched = newEvent();
    const UniqueHandle unloaded = newEvent(), finished = newEvent();
    holdObjectNotices(running.get(), release.get());
    std::optional<Module> module(std::in_place);
    auto provider = module->provider();
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    ASSERT_EQ(host.runJobs(), S_OK);

    DWORD assistantThread = 0;
    int leftOpen = -1;
    std::thread assistant([&] {
        assistantThread = GetCurrentThreadId();
        const auto browse = findExport<void __stdcall(const char*)>(module->handle(), "_pvBrowseToItem@4");
        browse("00000000-0000-0000-0000-000000000001");
        browse("00000000-0000-0000-0000-000000000002");
        const UINT dispatch = RegisterWindowMessageA("VL:OVK:RootDispatchMsg");
        MSG message{};
        while (message.message != dispatch && GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        SetEvent(firstDispatched.get());
        WaitForSingleObject(unloaded.get(), INFINITE);
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        leftOpen = hiddenWindowsOf(mainWindow);
        SetEvent(finished.get());
    });
    waitPumping(running.get());
    EXPECT_EQ(host.disconnect(), S_OK);
    SetEvent(release.get());
    waitPumping(firstDispatched.get());
    provider.reset();
    module.reset();
    EXPECT_FALSE(Module::isInMemory());

    SetEvent(unloaded.get());
    PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
    waitPumping(finished.get());
    assistant.join();
    EXPECT_EQ(leftOpen, 0);
    EXPECT_THAT(host.log().notifications,
                ElementsAre(Notification{L"", "{00000000-0000-0000-0000-000000000001}"_guid, 0x801}));
}

// Any outside call of the shutdown may pump, and so handle the messages that other threads send to the explorer's
// thread. The explorer may ask for an item in one of them, here sent from inside a hidden window's message.
TEST_F(Lifecycle, AnItemAskedForWhileTheShutdownPumpsIsRefused)
{
    const VLIM task = *monikerOf(addTask(L"Task"));
    const Module module;
    const auto provider = module.provider();
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    ASSERT_EQ(host.runJobs(), S_OK);

    HRESULT asked = S_FALSE;
    CvlComPtr<IUnknown> item;
    const UniqueHandle running = newEvent(), shutdownBegun = newEvent(), answered = newEvent();
    const SentMessages explorer([&] {
        asked = provider->CreateItemUIByIndex(&task, nullptr, 0, nullptr, item.put());
        SetEvent(answered.get());
    });
    onCall("IovHostServices::NotifyObject", [&] {
        SetEvent(running.get());
        WaitForSingleObject(shutdownBegun.get(), INFINITE);
        explorer.send();
    });
    const DWORD explorersThread = GetCurrentThreadId();
    onCall("releaseSession", [&] {
        if (GetCurrentThreadId() == explorersThread && SetEvent(shutdownBegun.get()))
            waitPumping(answered.get());
    });

    DWORD assistantThread = 0;
    std::thread assistant([&] {
        assistantThread = GetCurrentThreadId();
        findExport<void __stdcall(const char*)>(module.handle(), "_pvBrowseToItem@4")("");
        for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
            DispatchMessageA(&message);
    });
    waitPumping(running.get());
    EXPECT_EQ(host.disconnect(), S_OK);
    PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
    assistant.join();

    EXPECT_EQ(asked, E_UNEXPECTED);
    EXPECT_FALSE(item);
}

// The explorer may ask a provider that it has shut down for an item, in either of its two ways.
TEST_F(Lifecycle, AnItemAskedForAfterTheShutdownIsRefused)
{
    const VLIM moniker = *monikerOf(addTask(L"Task"));
    const Module module;
    const auto provider = module.provider();
    host.connect(provider.get());
    host.runJobs();
    EXPECT_EQ(host.disconnect(), S_OK);

    CvlComPtr<IUnknown> item;
    EXPECT_EQ(provider->CreateItemUIs(&moniker, nullptr, item.put()), E_UNEXPECTED);
    EXPECT_EQ(provider->CreateItemUIByIndex(&moniker, nullptr, 0, nullptr, item.put()), E_UNEXPECTED);
    EXPECT_FALSE(item);

    // Until the explorer starts it again.
    host.connect(provider.get());
    host.runJobs();
    EXPECT_EQ(provider->CreateItemUIByIndex(&moniker, nullptr, 0, nullptr, item.put()), S_OK);
    item.reset();
    host.disconnect();
}

// A provider of its own beside the shared one: whichever is shut down first, the other's items go on working, and
// its own items stop, although the two share the session.
TEST_F(Lifecycle, OneProvidersShutdownStopsOnlyItsOwnItems)
{
    const GUID task = addTask(L"Task");
    for (const bool sharedFirst : {true, false}) {
        SCOPED_TRACE(sharedFirst);
        const Module module;
        const auto shared = module.provider();
        const auto own = module.provider(true);
        Host other;
        host.connect(shared.get());
        other.connect(own.get());
        host.runJobs();
        other.runJobs();
        Host& first = sharedFirst ? host : other;
        Host& second = sharedFirst ? other : host;
        const auto stopped = first.item(task);
        const auto item = second.item(task);
        ASSERT_TRUE(stopped && item);

        EXPECT_EQ(first.disconnect(), S_OK);
        EXPECT_EQ(stopped->SetName(CvlBStr(L"Not renamed").get()), E_FAIL);
        const wchar_t* name = sharedFirst ? L"Renamed" : L"Renamed again";
        EXPECT_EQ(item->SetName(CvlBStr(name).get()), S_OK);
        EXPECT_EQ(model()->object(task).name(), name);
        EXPECT_EQ(openCount("driver session"), 2) << "the shared one and the local one of the provider still there";
        EXPECT_EQ(second.disconnect(), S_OK);
        EXPECT_EQ(openCount("driver session"), 0);
    }
}

// The explorer may still hold items and their views after it has shut the provider down and let go of its host, while
// it still holds the provider: none of them reaches the host, which the provider keeps without a reference.
TEST_F(Lifecycle, NothingOfAProviderReachesTheHostAfterItsShutdown)
{
    addSample();
    const Module module;
    const auto provider = module.provider();
    host.connect(provider.get());
    host.runJobs();

    std::vector<GUID> ids;
    for (const auto locked = model(); const auto& [id, object] : locked->objects)
        ids.push_back(id);
    std::vector<CvlComPtr<IovItemUI5>> items;
    for (const GUID& id : ids) {
        if (auto item = host.item(id))
            items.push_back(std::move(item));
    }
    host.disconnect();

    for (const auto& item : items) {
        toolbarOf(item.get());
        for (const MenuItem& entry : popupMenuOf(item.get()))
            isEnabled(item.get(), entry.command);
        for (const auto& view : viewsOf(item.get())) {
            if (HWND window = nullptr; view->OvkCreateWindow(host.mainWindow(), &window) == S_OK)
                view->DestroyWindow();
        }
    }
}

/// Holds up the making of a hidden window on the thread that hooks it, until the explorer has shut the provider down.
class HeldMaking {
public:
    HeldMaking() : m_hook(SetWindowsHookExA(WH_CBT, &hold, nullptr, GetCurrentThreadId())) {}

    static inline const UniqueHandle making{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    static inline const UniqueHandle shutDown{CreateEventA(nullptr, TRUE, FALSE, nullptr)};

private:
    static LRESULT CALLBACK hold(int code, WPARAM window, LPARAM details)
    {
        if (code == HCBT_CREATEWND) {
            const char* title = reinterpret_cast<CBT_CREATEWNDA*>(details)->lpcs->lpszName;
            if (title && std::string_view(title) == "CvlTKFuiProvider_tHiddenWindow" && SetEvent(making.get()))
                WaitForSingleObject(shutDown.get(), INFINITE);
        }
        return CallNextHookEx(nullptr, code, window, details);
    }

    const Unique<HHOOK, UnhookWindowsHookEx> m_hook;
};

// The assistant asks for a deletion on a thread of its own just as the explorer closes. Its post is making the hidden
// window as the explorer's thread shuts the provider down, or only releases it, and unloads the module, without
// pumping its messages. The post then finds the shutdown, or that the unload has begun, and lets its window go again.
TEST_F(Lifecycle, APostThatMakesItsHiddenWindowAsTheModuleUnloadsHoldsUpNeitherThreadAndLeavesNoWindow)
{
    // Well under the while that the unload waits for a thread that is inside our code.
    constexpr ULONGLONG kQuickUnload = 1000;
    const HWND mainWindow = host.mainWindow();
    // The explorer lets go of its host at a shutdown, so the other comes first.
    for (const bool shutDown : {false, true}) {
        SCOPED_TRACE(shutDown ? "shut down, then released" : "released without a shutdown");
        ResetEvent(HeldMaking::making.get());
        ResetEvent(HeldMaking::shutDown.get());
        std::optional<Module> module(std::in_place);
        auto provider = module->provider();
        if (shutDown) {
            ASSERT_EQ(host.connect(provider.get()), S_OK);
            ASSERT_EQ(host.runJobs(), S_OK);
        } else {
            // Not loaded, so that a request to close the explorer waits until the unload begins.
            failCall("getSession", {.times = 1});
            provider->Initialize(static_cast<IovHost*>(&host), 0, static_cast<IovHostServices*>(&host), 0);
            host.runJobs();
        }

        std::thread watcher;
        if (!shutDown) {
            watcher = std::thread([&, close = findExport<void __stdcall()>(module->handle(), "_pvCloseOVKWindow@0")] {
                close();
                SetEvent(HeldMaking::shutDown.get());
            });
        }
        const UniqueHandle unloaded(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        const UniqueHandle finished(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        DWORD assistantThread = 0;
        int leftOpen = -1;
        std::thread assistant([&, remove = findExport<void __stdcall(const char*)>(module->handle(),
                                                                                   "_deleteProviderTaskOrChannel@4")] {
            assistantThread = GetCurrentThreadId();
            {
                const HeldMaking held;
                remove("");
            }
            WaitForSingleObject(unloaded.get(), INFINITE);
            leftOpen = hiddenWindowsOf(mainWindow);
            // A window that the module left would run its code, which has gone, as its thread pumps or ends.
            for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, kHiddenWindowTitle));)
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
            for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
                DispatchMessageA(&message);
            SetEvent(finished.get());
        });
        WaitForSingleObject(HeldMaking::making.get(), INFINITE);
        if (shutDown) {
            EXPECT_EQ(host.disconnect(), S_OK);
            SetEvent(HeldMaking::shutDown.get());
        }
        provider.reset();
        const ULONGLONG start = GetTickCount64();
        module.reset();
        EXPECT_LT(GetTickCount64() - start, kQuickUnload);
        EXPECT_FALSE(Module::isInMemory());

        SetEvent(unloaded.get());
        PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
        waitPumping(finished.get());
        assistant.join();
        if (watcher.joinable())
            watcher.join();
        EXPECT_EQ(leftOpen, 0);
        EXPECT_EQ(callCount("deleteObject"), 0);
    }
}

// The assistant posts from a thread of its own, and then works a long while without pumping its messages, or never
// pumps again. The explorer's main window closes meanwhile, after the provider's shutdown or before it.
TEST_F(Lifecycle, ClosingTheMainWindowWaitsForNoThreadThatHasPosted)
{
    // Longer than any wait of ours could hold the explorer up.
    constexpr DWORD kAssistantsWork = 5000;
    const Module module;
    for (const bool shutDownFirst : {true, false}) {
        SCOPED_TRACE(shutDownFirst ? "the provider shuts down first" : "the main window closes first");
        UniqueWindow mainWindow(CreateWindowExA(0, "STATIC", "Orvikan", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                                nullptr, nullptr, nullptr));
        const HWND closedWindow = mainWindow.get();
        host.setWindows(closedWindow, closedWindow);
        auto provider = module.provider();
        ASSERT_EQ(host.connect(provider.get()), S_OK);
        ASSERT_EQ(host.runJobs(), S_OK);

        const UniqueHandle posted = newEvent(), closed = newEvent(), finished = newEvent();
        DWORD assistantThread = 0;
        DWORD work = 0;
        int leftOpen = -1;
        std::thread assistant([&] {
            assistantThread = GetCurrentThreadId();
            findExport<void __stdcall(const char*)>(module.handle(), "_pvBrowseToItem@4")("");
            SetEvent(posted.get());
            work = WaitForSingleObject(closed.get(), kAssistantsWork);
            for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
                DispatchMessageA(&message);
            leftOpen = hiddenWindowsOf(closedWindow);
            SetEvent(finished.get());
        });
        waitPumping(posted.get());
        if (shutDownFirst) {
            EXPECT_EQ(host.disconnect(), S_OK);
        }
        const ULONGLONG start = GetTickCount64();
        mainWindow.reset();
        const ULONGLONG closing = GetTickCount64() - start;
        SetEvent(closed.get());
        if (!shutDownFirst) {
            EXPECT_EQ(host.disconnect(), S_OK);
        }
        provider.reset();

        PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
        waitPumping(finished.get());
        assistant.join();
        EXPECT_EQ(work, WAIT_OBJECT_0) << "closing the main window took " << closing << " ms";
        EXPECT_EQ(leftOpen, 0);
        host.setWindows(nullptr, nullptr);
    }
}

// The thread of a hidden window is busy as the provider shuts down, inside one of the window's messages or elsewhere,
// and is let go just after the shutdown or just as the module unloads. The window closes when its thread comes back,
// which may be while the module unloads, and the thread must have left our code before the unload is over. Which comes
// first is a race, run a few times.
TEST_F(Lifecycle, AHiddenWindowThatClosesWhileTheModuleUnloadsKeepsNoCodeOfItOnItsThread)
{
    enum class LetGo {
        afterTheShutdown,
        asTheModuleUnloads
    };
    struct Case {
        const char* what;
        bool insideItsMessage;
        LetGo letGo;
    };
    const Case cases[] = {
        {"busy inside the window's message, let go after the shutdown", true, LetGo::afterTheShutdown},
        {"busy elsewhere, let go after the shutdown", false, LetGo::afterTheShutdown},
        {"busy inside the window's message, let go as the module unloads", true, LetGo::asTheModuleUnloads},
        {"busy elsewhere, let go as the module unloads", false, LetGo::asTheModuleUnloads},
    };
    constexpr int kRounds = 4;
    const HWND mainWindow = host.mainWindow();
    for (const Case& busy : cases) {
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << busy.what << ", round " << round);
            const UniqueHandle posted = newEvent(), running = newEvent(), release = newEvent(), finished = newEvent();
            holdObjectNotices(running.get(), release.get());
            std::optional<Module> module(std::in_place);
            auto provider = module->provider();
            ASSERT_EQ(host.connect(provider.get()), S_OK);
            ASSERT_EQ(host.runJobs(), S_OK);

            DWORD assistantThread = 0;
            int leftOpen = -1;
            std::thread assistant(
                [&, browse = findExport<void __stdcall(const char*)>(module->handle(), "_pvBrowseToItem@4")] {
                    assistantThread = GetCurrentThreadId();
                    browse("");
                    SetEvent(posted.get());
                    if (!busy.insideItsMessage)
                        WaitForSingleObject(release.get(), INFINITE);
                    for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
                        DispatchMessageA(&message);
                    leftOpen = hiddenWindowsOf(mainWindow);
                    SetEvent(finished.get());
                });
            waitPumping(busy.insideItsMessage ? running.get() : posted.get());
            EXPECT_EQ(host.disconnect(), S_OK);
            if (busy.letGo == LetGo::afterTheShutdown)
                SetEvent(release.get());
            provider.reset();
            if (busy.letGo == LetGo::asTheModuleUnloads)
                SetEvent(release.get());
            module.reset();
            EXPECT_FALSE(Module::isInMemory());

            PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
            waitPumping(finished.get());
            assistant.join();
            EXPECT_EQ(leftOpen, 0);
        }
    }
}

// Outside threads call into the module on their own: the store with its notifications, the remote-systems framework
// with a system's state, the assistant through the exports. One is held inside such a call while the explorer's thread
// shuts the provider down, releases it and unloads the module. The hold ends when the unload is over, or after a while:
// the thread must not find the module gone when it comes back.
TEST_F(Lifecycle, TheUnloadWaitsForTheCallsThatOutsideThreadsAreMakingIntoTheModule)
{
    // Less than the unload waits for such a call.
    constexpr DWORD kUnloadsTurn = 1000;
    struct OutsideCall {
        const char* what;
        const char* heldAt; ///< the call out of the module inside which the outside thread waits
        std::function<void(HMODULE)> make;
    };
    const Sample sample = addSample();
    const OutsideCall calls[] = {
        {"a store notification", "IovHostServices::NotifyItem", [](HMODULE) { addTask(L"Latecomer"); }},
        {"a remote system's state", "IovHostServices::NotifyItem",
         [](HMODULE) { setConnectionState(kRealTimeSystem, -1); }},
        {"a deletion handed to the explorer's thread", "IovHostServices::GetMainWindow",
         [](HMODULE module) { findExport<void __stdcall(const char*)>(module, "_deleteProviderTaskOrChannel@4")(""); }},
    };
    for (const OutsideCall& call : calls) {
        SCOPED_TRACE(call.what);
        setConnectionState(kRealTimeSystem, kRemoteOnline);
        std::optional<Module> module(std::in_place);
        auto provider = module->provider();
        ASSERT_EQ(host.connect(provider.get()), S_OK);
        ASSERT_EQ(host.runJobs(), S_OK);
        // Bound, they have the store and the remote system call the module.
        auto task = host.item(sample.task2);
        auto chassis = host.item(sample.realTimeChassis);
        ASSERT_TRUE(task && chassis);

        const UniqueHandle inside = newEvent(), unloaded = newEvent();
        std::atomic<DWORD> outsideThread = 0;
        onCall(call.heldAt, [&] {
            if (GetCurrentThreadId() != outsideThread || WaitForSingleObject(inside.get(), 0) == WAIT_OBJECT_0)
                return;
            SetEvent(inside.get());
            WaitForSingleObject(unloaded.get(), kUnloadsTurn);
        });
        std::thread outside([&, handle = module->handle()] {
            outsideThread = GetCurrentThreadId();
            call.make(handle);
        });
        WaitForSingleObject(inside.get(), INFINITE);

        task.reset();
        chassis.reset();
        EXPECT_EQ(host.disconnect(), S_OK);
        provider.reset();
        module.reset();
        EXPECT_FALSE(Module::isInMemory());
        SetEvent(unloaded.get());
        outside.join();
        onCall(call.heldAt, nullptr);
    }
}

// The assistant asks for the explorer's window while the provider cannot open its session. Its thread waits inside the
// export when the explorer shuts the provider down and unloads the module.
TEST_F(Lifecycle, AnExportThatWaitsForTheProviderEndsAsTheModuleUnloads)
{
    failCall("getSession");
    std::optional<Module> module(std::in_place);
    auto provider = module->provider();
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    host.runJobs();

    const UniqueHandle calling(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread assistant([&, close = findExport<void __stdcall()>(module->handle(), "_pvCloseOVKWindow@0")] {
        SetEvent(calling.get());
        close();
    });
    WaitForSingleObject(calling.get(), INFINITE);
    EXPECT_EQ(host.disconnect(), S_OK);
    provider.reset();
    module.reset();
    EXPECT_FALSE(Module::isInMemory());
    assistant.join();
    stopFailingCalls();
}

// Nothing of the module's is left in use after a plain session: the unload, which waits while anything is, is quick.
TEST_F(Lifecycle, AnUnloadAfterAPlainSessionDoesNotWait)
{
    // Well under the while that the unload waits for a use that is left.
    constexpr ULONGLONG kQuickUnload = 1000;
    const Sample sample = addSample();
    std::optional<Module> module(std::in_place);
    auto provider = module->provider();
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    host.runJobsOnThreads();
    host.waitForJobs();
    {
        const auto task = host.item(sample.task2);
        const auto chassis = host.item(sample.realTimeChassis);
        ASSERT_TRUE(task && chassis);
    }
    EXPECT_EQ(host.disconnect(), S_OK);
    provider.reset();
    pumpMessages();

    const ULONGLONG start = GetTickCount64();
    module.reset();
    EXPECT_LT(GetTickCount64() - start, kQuickUnload);
    EXPECT_FALSE(Module::isInMemory());
    host.holdJobs();
}

TEST_F(Lifecycle, SharesOneProviderUnlessAskedForANewOne)
{
    const Module module;
    const auto shared = module.provider();
    EXPECT_EQ(module.provider(), shared);
    const auto own = module.provider(true);
    EXPECT_NE(own, shared);
    EXPECT_NE(module.provider(true), own);
    EXPECT_EQ(findExport<HRESULT __stdcall(BOOL, void**)>(module.handle(), "ovGetProvider")(FALSE, nullptr), E_POINTER);

    // There is no current provider now, so the job can only go to this one's own host.
    EXPECT_EQ(host.connect(own.get()), S_OK);
    EXPECT_EQ(host.runJobs(), S_OK);
    EXPECT_TRUE(isProviderLoaded(module));
    host.disconnect();
}

// A provider of its own has a host of its own. Either may be shut down and released first.
TEST_F(Lifecycle, IsLoadedWhileAnyOfItsProvidersIs)
{
    for (const bool ownGoesFirst : {true, false}) {
        SCOPED_TRACE(ownGoesFirst ? "the provider of its own goes first" : "the shared provider goes first");
        const Module module;
        auto shared = module.provider();
        auto own = module.provider(true);
        Host ownHost;
        ASSERT_EQ(host.connect(shared.get()), S_OK);
        ASSERT_EQ(host.runJobs(), S_OK);
        ASSERT_EQ(ownHost.connect(own.get()), S_OK);
        ASSERT_EQ(ownHost.runJobs(), S_OK);

        const auto [firstHost, first] = ownGoesFirst ? std::tie(ownHost, own) : std::tie(host, shared);
        const auto [lastHost, last] = ownGoesFirst ? std::tie(host, shared) : std::tie(ownHost, own);
        firstHost.disconnect();
        first.reset();
        EXPECT_TRUE(isProviderLoaded(module));
        lastHost.disconnect();
        last.reset();
        EXPECT_FALSE(isProviderLoaded(module));
    }
}

// A provider of its own, with a host of its own, is shut down and released while a deletion waits on the current
// provider's hidden window. The provider of its own is made first, as one made later leaves no current provider.
TEST_F(Lifecycle, AnotherProvidersShutdownLeavesTheHiddenWindowAndItsWork)
{
    const GUID task = addTask(L"Task");
    const Module module;
    auto own = module.provider(true);
    const auto current = module.provider();
    Host ownHost;
    ASSERT_EQ(ownHost.connect(own.get()), S_OK);
    ASSERT_EQ(ownHost.runJobs(), S_OK);
    ASSERT_EQ(host.connect(current.get()), S_OK);
    ASSERT_EQ(host.runJobs(), S_OK);
    findExport<void __stdcall(const char*)>(module.handle(), "_deleteProviderTaskOrChannel@4")(
        GuidToPlainText(model()->driverObject(task).id).c_str());
    ownHost.disconnect();
    own.reset();
    pumpMessages();
    EXPECT_FALSE(model()->findObject(task));
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 1);
    host.disconnect();
}

// Two providers whose hosts have one main window share that window's hidden window. The first one's shutdown leaves
// it, with the deletion queued on it, to the other, and the last one's takes it.
TEST_F(Lifecycle, ProvidersOfOneMainWindowShareItsHiddenWindowUntilTheLastShutdown)
{
    const GUID task = addTask(L"Task");
    const Module module;
    auto own = module.provider(true);
    const auto current = module.provider();
    Host ownHost;
    ownHost.setWindows(host.mainWindow(), host.mainWindow());
    ASSERT_EQ(ownHost.connect(own.get()), S_OK);
    ASSERT_EQ(ownHost.runJobs(), S_OK);
    ASSERT_EQ(host.connect(current.get()), S_OK);
    ASSERT_EQ(host.runJobs(), S_OK);
    findExport<void __stdcall(const char*)>(module.handle(), "_deleteProviderTaskOrChannel@4")(
        GuidToPlainText(model()->driverObject(task).id).c_str());
    ASSERT_EQ(hiddenWindowsOf(host.mainWindow()), 1);

    ownHost.disconnect();
    own.reset();
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 1);
    pumpMessages();
    EXPECT_FALSE(model()->findObject(task));

    host.disconnect();
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 0);
}

// With no current provider, whatever the items of a provider of its own do still reaches their own host.
TEST_F(Lifecycle, TheItemsOfAProviderThatIsNotTheCurrentOneServeItsOwnHost)
{
    const Sample sample = addSample();
    const Module module;
    const auto own = module.provider(true);
    host.connect(own.get());
    host.runJobs();

    std::vector<GUID> ids;
    for (const auto locked = model(); const auto& [id, object] : locked->objects)
        ids.push_back(id);
    for (const GUID& id : ids) {
        const auto item = host.item(id);
        if (!item)
            continue;
        toolbarOf(item.get());
        for (const MenuItem& entry : popupMenuOf(item.get()))
            isEnabled(item.get(), entry.command);
        for (const auto& view : viewsOf(item.get())) {
            if (HWND window = nullptr; view->OvkCreateWindow(host.mainWindow(), &window) == S_OK)
                view->DestroyWindow();
        }
    }

    panelScript(L"ReassignDeviceNamesDlg.gxt").user = {user::pressesOk};
    EXPECT_EQ(host.globalItem()->Execute(kReassignNames, 0), S_OK);

    const auto task = host.item(sample.task10);
    EXPECT_EQ(task->SetName(CvlBStr(L"Renamed").get()), S_OK);
    EXPECT_THAT(host.log().notifications, testing::Contains(Notification{L"", sample.task10, 0xDD6}));

    host.clearLog();
    host.answerWith({IDYES});
    EXPECT_EQ(task->Execute(popupMenuOf(task.get()).back().command.guid, 0), S_OK);
    EXPECT_THAT(host.log().messages, testing::SizeIs(1)) << "the user is asked";
    EXPECT_FALSE(model()->findObject(sample.task10));

    findExport<void __stdcall(const char*)>(module.handle(), "_pvBrowseToItem@4")("");
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 0);
    host.disconnect();
}

TEST_F(Lifecycle, AProviderOfItsOwnReassignsTheNamesOfTheLocalSystemThroughItsOwnSession)
{
    const GUID device = addDevice(kClassStandaloneDevice, L"Bench");
    const Module module;
    const auto own = module.provider(true);
    host.connect(own.get());
    host.runJobs();

    panelScript(L"ReassignDeviceNamesDlg.gxt").user = {user::enters(L"ConfigLocation", std::uint32_t{0}),
                                                       user::pressesOk};
    EXPECT_EQ(host.globalItem()->Execute(kReassignNames, 0), S_OK);
    EXPECT_EQ(model()->object(device).name(), L"Dev1");
    EXPECT_THAT(host.log().messages, IsEmpty());
    host.disconnect();
}

TEST_F(Lifecycle, ShutsDownAfterEveryKindOfFailedStart)
{
    const Module module;
    EXPECT_EQ(module.provider()->Uninitialize(), S_OK);

    const auto provider = module.provider();
    EXPECT_EQ(provider->Initialize(nullptr, 0, nullptr, 0), E_POINTER);
    EXPECT_EQ(provider->Uninitialize(), S_OK);

    failCall("IovHost::QueueJob", {.result = E_ACCESSDENIED, .times = 1});
    EXPECT_EQ(host.connect(provider.get()), E_ACCESSDENIED);
    EXPECT_EQ(host.disconnect(), S_OK);

    failCall("getSession");
    EXPECT_EQ(host.connect(provider.get()), S_OK);
    EXPECT_EQ(host.runJobs(), E_FAIL);
    EXPECT_FALSE(isProviderLoaded(module));
    EXPECT_EQ(host.disconnect(), S_OK);
}

TEST_F(Lifecycle, ShutdownWaitsForTheJobAndThenClosesItsSession)
{
    const Module module;
    const auto provider = module.provider();
    host.connect(provider.get());

    std::promise<void> opening;
    std::promise<void> mayFinish;
    onCall("getSession", [&] {
        opening.set_value();
        mayFinish.get_future().wait();
    });
    host.runJobsOnThreads();
    opening.get_future().wait();

    auto shutdown = std::async(std::launch::async, [&] { return provider->Uninitialize(); });
    EXPECT_EQ(shutdown.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    mayFinish.set_value();
    EXPECT_EQ(shutdown.get(), S_OK);
    EXPECT_EQ(callCount("releaseSession"), 1);
    host.disconnect();
}

// The assistant may ask before the explorer has run the provider's job. Each request waits on its own thread, and
// its work is done once the provider is there.
TEST_F(Lifecycle, BrowsingAndClosingWaitUntilTheProviderIsLoaded)
{
    const Module module;
    const auto provider = module.provider();
    ASSERT_EQ(host.connect(provider.get()), S_OK);
    const HWND mainWindow = host.mainWindow();
    const UINT close = RegisterWindowMessageA("VL:OVK:CustomClose");
    const UniqueHandle browsed(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle closed(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    bool loadedWhenBrowsing = false;
    onCall("IovHostServices::NotifyObject", [&] {
        loadedWhenBrowsing = isProviderLoaded(module);
        SetEvent(browsed.get());
    });
    // The close message comes to this thread, whose window it is.
    const auto waitAnswering = [&](const std::vector<HANDLE>& handles, DWORD timeout) {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD left = timeout - std::min(timeout, GetTickCount() - start);
            const DWORD woken = MsgWaitForMultipleObjects(handles.size(), handles.data(), FALSE, left, QS_ALLINPUT);
            if (woken != WAIT_OBJECT_0 + handles.size())
                return woken;
            for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
                if (message.hwnd == mainWindow && message.message == close)
                    SetEvent(closed.get());
                DispatchMessageA(&message);
            }
        }
    };

    const std::function<void()> requests[] = {
        [&] {
            findExport<void __stdcall(const char*)>(module.handle(),
                                                    "_pvBrowseToItem@4")("0A806145-1BF3-3A50-0B5E-F969F56C8E2A");
        },
        [&] { findExport<void __stdcall()>(module.handle(), "_pvCloseOVKWindow@0")(); },
    };
    std::vector<UniqueHandle> returned;
    std::vector<HANDLE> returns;
    std::vector<DWORD> assistants;
    std::vector<std::thread> threads;
    for (const auto& request : requests) {
        returned.emplace_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        returns.push_back(returned.back().get());
        const UniqueHandle running(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        threads.emplace_back([&, done = returns.back(), started = running.get()] {
            // The hidden window belongs to whichever of them posts first; both serve it until they are told to end.
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
            assistants.push_back(GetCurrentThreadId());
            SetEvent(started);
            request();
            SetEvent(done);
            while (GetMessageA(&message, nullptr, 0, 0) > 0)
                DispatchMessageA(&message);
        });
        WaitForSingleObject(running.get(), INFINITE);
    }

    EXPECT_EQ(waitAnswering(returns, 300), WAIT_TIMEOUT) << "a request did not wait for the provider";
    EXPECT_EQ(host.runJobs(), S_OK);
    for (const HANDLE done : returns)
        EXPECT_EQ(waitAnswering({done}, 20'000), WAIT_OBJECT_0);
    EXPECT_EQ(waitAnswering({browsed.get()}, 20'000), WAIT_OBJECT_0);
    EXPECT_EQ(waitAnswering({closed.get()}, 20'000), WAIT_OBJECT_0);
    EXPECT_TRUE(loadedWhenBrowsing);
    EXPECT_THAT(host.log().notifications,
                ElementsAre(Notification{L"", "{0A806145-1BF3-3A50-0B5E-F969F56C8E2A}"_guid, 0x801}));

    host.disconnect();
    for (const DWORD assistant : assistants)
        PostThreadMessageA(assistant, WM_QUIT, 0, 0);
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(Lifecycle, AJobThatOutlivesItsProviderOpensNothing)
{
    const Module module;
    module.provider()->Initialize(static_cast<IovHost*>(&host), 0, static_cast<IovHostServices*>(&host), 0);
    EXPECT_EQ(host.runJobs(), E_FAIL);
    EXPECT_EQ(callCount("getSession"), 0);
    EXPECT_FALSE(isProviderLoaded(module));
}

TEST_F(Lifecycle, AProviderReleasedWithoutAShutdownStopsWatchingTheStore)
{
    const Module module;
    {
        const CvlComPtr<IovProvider5> provider = module.provider();
        provider->Initialize(static_cast<IovHost*>(&host), 0, static_cast<IovHostServices*>(&host), 0);
        host.runJobs();

        const VLIM folder = *monikerOf(model()->system().taskFolder);
        CvlComPtr<IUnknown> item;
        ASSERT_EQ(provider->CreateItemUIs(&folder, nullptr, item.put()), S_OK);
        CvlComPtr<IovBindable>(item)->Advise();
        EXPECT_EQ(openCount("store observer"), 4);
    }
    EXPECT_EQ(openCount("store observer"), 0);
    EXPECT_FALSE(isProviderLoaded(module));

    // The folder's session is the module's, which only a shutdown closes.
    module.provider()->Uninitialize();
}

TEST_F(Lifecycle, AnExportDoesNothingWithoutAProvider)
{
    const Module module;
    findExport<void __stdcall(const char*)>(module.handle(), "_deleteProviderTaskOrChannel@4")("");
    pumpMessages();
    EXPECT_THAT(recordedCalls(), IsEmpty());
}

// The explorer starts the provider a second time, and shuts it down again, before it releases it.
TEST_F(Lifecycle, IsNoLongerLoadedOnceItsProviderGoesHoweverOftenItWasStarted)
{
    struct SecondStart {
        const char* what;
        const char* failing; ///< the call that fails in it, if any
        HRESULT started;
        HRESULT jobRun;
    };
    const SecondStart starts[] = {
        {"its job opens the session again", nullptr, S_OK, S_OK},
        {"its job cannot open the session", "getSession", S_OK, E_FAIL},
        {"the host refuses its job", "IovHost::QueueJob", E_FAIL, S_OK},
    };
    for (const SecondStart& start : starts) {
        SCOPED_TRACE(start.what);
        const Module module;
        auto provider = module.provider();
        ASSERT_EQ(host.connect(provider.get()), S_OK);
        ASSERT_EQ(host.runJobs(), S_OK);
        ASSERT_EQ(host.disconnect(), S_OK);

        if (start.failing)
            failCall(start.failing);
        EXPECT_EQ(host.connect(provider.get()), start.started);
        EXPECT_EQ(host.runJobs(), start.jobRun);
        stopFailingCalls();
        EXPECT_EQ(host.disconnect(), S_OK);
        EXPECT_TRUE(isProviderLoaded(module)) << "it stays loaded until it is released";
        provider.reset();
        EXPECT_FALSE(isProviderLoaded(module));
    }
}

// The explorer asks for a provider as the module unloads: on an assistant's thread whose close request gave up as the
// unload began, while the unload waits for another thread's call into the module.
TEST_F(Lifecycle, HandsOutNoProviderOnceTheUnloadHasBegun)
{
    const UniqueHandle inside = newEvent(), asking = newEvent(), asked = newEvent();
    std::optional<Module> module(std::in_place);
    const auto validate =
        findExport<HRESULT __stdcall(const wchar_t*, DWORD)>(module->handle(), "_ovwValidateRemoteTarget@8");
    const auto close = findExport<void __stdcall()>(module->handle(), "_pvCloseOVKWindow@0");
    const auto getProvider = findExport<HRESULT __stdcall(BOOL, void**)>(module->handle(), "ovGetProvider");

    // Once first: a library that the module loaded during the unload would wait for the loader lock.
    validate(L"", 0);
    // The unload waits for this call, which is held inside the driver until the provider has been asked for.
    onCall("pvCheckRemoteDAQState", [&] {
        SetEvent(inside.get());
        WaitForSingleObject(asked.get(), INFINITE);
    });
    std::thread validation([&] { validate(L"", 0); });
    struct Answer {
        HRESULT result = S_FALSE;
        bool handedOut = true;
    };
    std::vector<Answer> answers;
    std::thread assistant([&] {
        SetEvent(asking.get());
        close();
        for (const BOOL createNew : {FALSE, TRUE}) {
            void* provider = &answers;
            const HRESULT result = getProvider(createNew, &provider);
            answers.push_back({result, provider != nullptr});
            if (provider && provider != &answers)
                static_cast<IUnknown*>(provider)->Release();
        }
        SetEvent(asked.get());
    });
    WaitForSingleObject(inside.get(), INFINITE);
    WaitForSingleObject(asking.get(), INFINITE);
    module.reset();
    EXPECT_FALSE(Module::isInMemory());
    assistant.join();
    validation.join();

    ASSERT_EQ(answers.size(), 2U);
    for (const Answer& answer : answers) {
        EXPECT_EQ(answer.result, E_UNEXPECTED);
        EXPECT_FALSE(answer.handedOut);
    }
}

class LanguageAbroad : public StandInTest {
protected:
    /// The language that the test was started for; not the one that Windows reports, which is part of what is tested.
    static std::string userLanguage() { return std::string(orEmpty(std::getenv("LC_ALL")).substr(0, 2)); }

    std::wstring captionOfAnErrorBox()
    {
        const Module module;
        EXPECT_EQ(host.connect(module.provider().get()), S_OK);
        removePanel(L"ReassignDeviceNamesDlg.gxt");
        host.globalItem()->Execute(kReassignNames, 0);
        host.disconnect();
        return host.log().messages.at(0).caption;
    }
};

TEST_F(LanguageAbroad, IsTheUsersOwn)
{
    const std::map<std::string, std::wstring> captions{
        {"de", L"Fehler"}, {"fr", L"Erreur"}, {"ja", L"エラー"}, {"ko", L"오류"}, {"zh", L"错误"}};
    const auto found = captions.find(userLanguage());
    EXPECT_EQ(captionOfAnErrorBox(), found != captions.end() ? found->second : L"Error");
}

TEST_F(LanguageAbroad, IsEnglishWhenItsModuleIsMissing)
{
    registry.setText(kExplorerRegistryKey, L"CurrentPath", installationFolder() + L"Telvo\\");
    EXPECT_EQ(captionOfAnErrorBox(), L"Error");
}

class Exports : public ModuleTest {
protected:
    void call(const char* name, const char* objectId)
    {
        findExport<void __stdcall(const char*)>(module.handle(), name)(objectId);
    }

    void requestDeletion(const GUID& shown)
    {
        call("_deleteProviderTaskOrChannel@4", GuidToPlainText(model()->driverObject(shown).id).c_str());
    }
};

TEST_F(Exports, BrowsingAsksTheHostOnceTheMessageIsHandled)
{
    NEEDS_THE_CURRENT_PROVIDER();
    const char* const texts[] = {"0A806145-1bf3-3A50-0B5E-F969F56C8E2A", "0A806145", nullptr};
    for (std::size_t before = 0; before < std::size(texts); ++before) {
        call("_pvBrowseToItem@4", texts[before]);
        // The host's services may pump as a later call asks for the main window, which handles the earlier messages.
        EXPECT_LE(host.log().notifications.size(), before) << "a call asks the host itself";
    }

    pumpMessages();
    EXPECT_THAT(host.log().notifications,
                ElementsAre(Notification{L"", "{0A806145-1BF3-3A50-0B5E-F969F56C8E2A}"_guid, 0x801},
                            Notification{L"", {}, 0x801}, Notification{L"", {}, 0x801}));
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 1);
}

TEST_F(Exports, EveryDeletionRunsOnceFromWhicheverThreadItWasPosted)
{
    NEEDS_THE_CURRENT_PROVIDER();
    const GUID first = addTask(L"First");
    const GUID second = addChannel(L"Second");
    const GUID kept = addTask(L"Kept");
    requestDeletion(first);
    std::thread([&] { requestDeletion(second); }).join();
    pumpMessages();

    EXPECT_FALSE(model()->findObject(first));
    EXPECT_FALSE(model()->findObject(second));
    EXPECT_TRUE(model()->findObject(kept));
    EXPECT_EQ(callCount("save"), 2);
}

TEST_F(Exports, WorkThatIsStillQueuedAtShutdownNeverRuns)
{
    NEEDS_THE_CURRENT_PROVIDER();
    if (pumpsOnEveryCall())
        GTEST_SKIP() << "the shutdown's first call of the host runs what is queued before the shutdown gets to it";
    const GUID task = addTask(L"Task");
    requestDeletion(task);
    host.disconnect();
    host.connect(provider.get());
    host.runJobs();
    pumpMessages();
    EXPECT_TRUE(model()->findObject(task));
}

TEST_F(Exports, APostThatTheShutdownOvertakesKeepsTheHostAliveAndLeavesNothing)
{
    NEEDS_THE_CURRENT_PROVIDER();
    const auto referencesToHost = [&] { return host.references(); };
    ULONG duringTheCall = 0;
    onCall("IovHostServices::GetMainWindow", [&] {
        host.disconnect();
        duringTheCall = referencesToHost();
    });
    call("_pvBrowseToItem@4", "");

    EXPECT_EQ(duringTheCall, 1U);
    EXPECT_EQ(referencesToHost(), 0U);
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 0);
}

TEST_F(Exports, TheShutdownDestroysAHiddenWindowOfAnotherThread)
{
    NEEDS_THE_CURRENT_PROVIDER();
    const HWND mainWindow = host.mainWindow();
    const UniqueHandle done(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    DWORD ranOn = 0;
    onCall("IovHostServices::NotifyObject", [&] {
        ranOn = GetCurrentThreadId();
        SetEvent(done.get());
    });
    DWORD postedOn = 0;
    int leftOpen = -1;
    std::thread assistant([&] {
        postedOn = GetCurrentThreadId();
        call("_pvBrowseToItem@4", "");
        for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
            DispatchMessageA(&message);
        leftOpen = hiddenWindowsOf(mainWindow);
    });
    waitPumping(done.get());
    EXPECT_EQ(ranOn, postedOn);
    EXPECT_EQ(hiddenWindowsOf(mainWindow), 1);

    // The window closes on its own thread, once that thread comes back to its messages.
    host.disconnect();
    PostThreadMessageA(postedOn, WM_QUIT, 0, 0);
    assistant.join();
    EXPECT_EQ(leftOpen, 0);
}

// The deletion runs on the thread that posted it. The shutdown closes the local session while the deletion is inside
// it, and the session stays open until the deletion lets go of it.
TEST_F(Exports, ADeletionThatTheShutdownOvertakesKeepsItsSessionToTheEnd)
{
    NEEDS_THE_CURRENT_PROVIDER();
    const GUID task = addTask(L"Task");
    const std::string taskId = GuidToPlainText(model()->driverObject(task).id);
    const UniqueHandle writing(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle finished(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    onCall("beginWriteOperation", [&] {
        SetEvent(writing.get());
        WaitForSingleObject(release.get(), INFINITE);
    });
    DWORD assistantThread = 0;
    std::thread assistant([&] {
        assistantThread = GetCurrentThreadId();
        call("_deleteProviderTaskOrChannel@4", taskId.c_str());
        for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;)
            DispatchMessageA(&message);
        SetEvent(finished.get());
    });
    waitPumping(writing.get());

    host.disconnect();
    EXPECT_EQ(openCount("driver session"), 1);
    SetEvent(release.get());
    PostThreadMessageA(assistantThread, WM_QUIT, 0, 0);
    waitPumping(finished.get());
    assistant.join();

    EXPECT_FALSE(model()->findObject(task));
    EXPECT_EQ(callCount("save"), 1);
    EXPECT_EQ(openCount("driver session"), 0);
}

TEST_F(Exports, AStrayDispatchMessageIsIgnored)
{
    NEEDS_THE_CURRENT_PROVIDER();
    call("_pvBrowseToItem@4", "");
    const HWND hidden = FindWindowExA(host.mainWindow(), nullptr, nullptr, "CvlTKFuiProvider_tHiddenWindow");
    SendMessageA(hidden, RegisterWindowMessageA("VL:OVK:RootDispatchMsg"), 0, 0x1234);
    EXPECT_THAT(host.log().notifications, IsEmpty());
}

TEST_F(Exports, ClosingPostsTheExplorersOwnMessage)
{
    NEEDS_THE_CURRENT_PROVIDER();
    findExport<void __stdcall()>(module.handle(), "_pvCloseOVKWindow@0")();
    MSG message{};
    const UINT dispatch = RegisterWindowMessageA("VL:OVK:RootDispatchMsg");
    ASSERT_TRUE(PeekMessageA(&message, nullptr, dispatch, dispatch, PM_REMOVE));
    DispatchMessageA(&message);

    const UINT close = RegisterWindowMessageA("VL:OVK:CustomClose");
    ASSERT_TRUE(PeekMessageA(&message, nullptr, close, close, PM_REMOVE));
    EXPECT_EQ(message.hwnd, host.mainWindow());
}

TEST_F(Exports, DoSomethingShowsItsBox)
{
    static char shown[100];
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR timer, DWORD) WINAPI {
        const HWND box = FindWindowA(MAKEINTATOM(32770), "vltkfuiu");
        if (box && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
            KillTimer(nullptr, timer);
            GetDlgItemTextA(box, 0xFFFF, shown, sizeof shown);
            EndDialog(box, IDOK);
        }
    });
    EXPECT_EQ(findExport<int()>(module.handle(), "DoSomething")(), 0);
    EXPECT_STREQ(shown, "I am DoSomething(), a provider-defined C function.");
}

TEST_F(Exports, ValidatesATargetByItsAddress)
{
    addSystem(L"10.0.0.5");
    addSystem(L"10.0.0.6");
    model()->system(L"10.0.0.6").driverCompatible = false;
    const std::wstring endless(100000, L'x');
    const std::pair<const wchar_t*, ULONG> cases[] = {
        {L"10.0.0.5::RT::box", 0},     {L"10.0.0.6", 0x8004011E}, {L"10.0.0.7", 0x8004010A}, {L"", 0}, {nullptr, 0},
        {endless.c_str(), 0x8004010A},
    };
    const auto validate =
        findExport<ULONG __stdcall(const wchar_t*, DWORD)>(module.handle(), "_ovwValidateRemoteTarget@8");
    for (const auto& [target, verdict] : cases)
        EXPECT_EQ(validate(target, 0), verdict) << narrow(orEmpty(target).substr(0, 20));
}

} // namespace

namespace {

/// Under the heap's free checking (the suite's name asks for it), a block that is written after it was freed.
int unsoundHeaps()
{
    HANDLE heaps[64] = {};
    const DWORD count = std::min<DWORD>(GetProcessHeaps(std::size(heaps), heaps), std::size(heaps));
    return static_cast<int>(
        std::count_if(heaps, heaps + count, [](HANDLE heap) { return !HeapValidate(heap, 0, nullptr); }));
}

using ExportsHeapChecked = Exports;

// A function that the hidden window runs may pump, and the explorer may shut its provider down then, on the hidden
// window's own thread, which is still inside the window's message.
TEST_F(ExportsHeapChecked, AShutdownInsideTheHiddenWindowsWorkOnItsOwnThreadFreesNothingThatTheMessageStillUses)
{
    NEEDS_THE_CURRENT_PROVIDER();
    ASSERT_EQ(unsoundHeaps(), 0);
    onCall("IovHostServices::NotifyObject", [&] { host.disconnect(); });
    call("_pvBrowseToItem@4", "");
    pumpMessages();

    EXPECT_EQ(unsoundHeaps(), 0);
    EXPECT_EQ(hiddenWindowsOf(host.mainWindow()), 0);
    EXPECT_EQ(host.log().notifications.size(), 1U);
}

} // namespace
