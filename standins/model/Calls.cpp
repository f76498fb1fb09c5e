#include "standins/model/Calls.h"

#include "support/Lock.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace standin {
namespace {

struct Call {
    int count = 0;
    std::optional<Fault> fault;
    std::function<void()> action;
    std::function<void()> answerAction;
};

struct Calls {
    std::map<std::string, Call, std::less<>> byName;
    std::optional<Fault> anyCallFault;
    std::string lastFailed;
    std::optional<std::vector<std::string>> record;

    Call& operator[](std::string_view name)
    {
        const auto found = byName.find(name);
        return found != byName.end() ? found->second : byName[std::string(name)];
    }
};

Brindle::CvlCS g_lock;
Calls g_calls GUARDED_BY(g_lock);

HRESULT spend(std::optional<Fault>& fault)
{
    if (!fault || fault->after-- > 0)
        return S_OK;
    const HRESULT result = fault->result;
    if (--fault->times == 0)
        fault.reset();
    return result;
}

/// The interfaces whose calls pump under the switch: the broker's and the host services'.
constexpr std::array kPumpingInterfaces{std::string_view("IvlPVBroker::"), std::string_view("IovHostServices::"),
                                        std::string_view("IovHostKeyboard::"), std::string_view("IovHostSystemKeys::")};

/// A bound on the messages that one call dispatches, since a window that never validates itself is painted again
/// and again.
constexpr int kMostMessagesPumped = 64;

bool pumps(std::string_view call) noexcept
{
    return pumpsOnEveryCall() &&
           std::ranges::any_of(kPumpingInterfaces, [&](std::string_view prefix) { return call.starts_with(prefix); }) &&
           !call.ends_with("::AddRef") && !call.ends_with("::Release") && !call.ends_with("::QueryInterface");
}

/// Dispatches what is waiting for the calling thread, as a real broker or host may do inside any call.
void pumpWaitingMessages() noexcept
{
    MSG message{};
    for (int pumped = 0; pumped < kMostMessagesPumped && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++pumped) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

bool pumpsOnEveryCall() noexcept
{
    static const bool pumps = [] {
        char value[8] = {};
        const DWORD length = GetEnvironmentVariableA("STANDIN_PUMP_ON_CALL", value, sizeof value);
        return length > 0 && length < sizeof value && std::string_view(value) != "0";
    }();
    return pumps;
}

HRESULT enter(std::string_view name) noexcept
{
    return guarded([&] {
        std::function<void()> action;
        HRESULT result = S_OK;
        {
            const ScopedLock lock(g_lock);
            Call& call = g_calls[name];
            ++call.count;
            action = call.action;
            if (g_calls.record)
                g_calls.record->emplace_back(name);

            result = spend(g_calls.anyCallFault);
            if (result == S_OK)
                result = spend(call.fault);
            if (result != S_OK)
                g_calls.lastFailed = name;
        }
        if (action)
            action();
        if (pumps(name))
            pumpWaitingMessages();
        return result;
    });
}

void answering(std::string_view name) noexcept
{
    guarded([&] {
        std::function<void()> action;
        {
            const ScopedLock lock(g_lock);
            if (const auto found = g_calls.byName.find(name); found != g_calls.byName.end())
                action = found->second.answerAction;
        }
        if (action)
            action();
    });
}

void failCall(std::string_view call, const Fault& fault)
{
    const ScopedLock lock(g_lock);
    g_calls[call].fault = fault;
}

void failNthCall(int n, HRESULT result)
{
    const ScopedLock lock(g_lock);
    g_calls.anyCallFault = Fault{.result = result, .after = n - 1, .times = 1};
    g_calls.lastFailed.clear();
}

std::string failedCall()
{
    const ScopedLock lock(g_lock);
    return g_calls.lastFailed;
}

void stopFailingCalls()
{
    const ScopedLock lock(g_lock);
    g_calls.anyCallFault.reset();
    for (auto& [name, call] : g_calls.byName)
        call.fault.reset();
}

void onCall(std::string_view call, std::function<void()> action)
{
    const ScopedLock lock(g_lock);
    g_calls[call].action = std::move(action);
}

void onAnswer(std::string_view call, std::function<void()> action)
{
    const ScopedLock lock(g_lock);
    g_calls[call].answerAction = std::move(action);
}

int callCount(std::string_view call)
{
    const ScopedLock lock(g_lock);
    return g_calls[call].count;
}

void recordCalls()
{
    const ScopedLock lock(g_lock);
    g_calls.record.emplace();
    for (auto& [name, call] : g_calls.byName)
        call.count = 0;
}

std::vector<std::string> recordedCalls(const std::vector<std::string>& of)
{
    const ScopedLock lock(g_lock);
    auto calls = g_calls.record.value_or(std::vector<std::string>());
    if (!of.empty())
        std::erase_if(calls, [&](const std::string& call) { return std::ranges::find(of, call) == of.end(); });
    return calls;
}

void resetCalls()
{
    const ScopedLock lock(g_lock);
    g_calls = {};
}

} // namespace standin
