/*
 * Holds the environment that all brokers of the process share, and gives the outside its ways to
 * script panels and to read what was recorded. Records are returned as copies, so callers read
 * them without the lock. The user's actions are closures that run later against an open panel,
 * several of them through its dispatcher. The registered pretranslator is kept here as well, and
 * front panels offer it their key messages.
 */
#include "standins/broker/Environment.h"

#include "standins/broker/Entries.h"
#include "standins/broker/Panel.h"
#include "standins/model/Calls.h"
#include "support/Text.h"

#include <algorithm>
#include <utility>

namespace standin {
namespace {

Environment* theEnvironment()
{
    // Never destroyed: a script may hold a callback into a program or a DLL that goes first.
    static auto* const instance = new Environment;
    return instance;
}

template <class Describe>
std::vector<std::string> describeWrites(const std::wstring& program, Describe describe)
{
    std::vector<std::string> lines;
    // controlWrites returns a copy, so describe runs without the lock. The lines keep the order of
    // the writes.
    for (const ControlWrite& write : controlWrites()) {
        if (equalsNoCase(write.program, program))
            lines.push_back(narrow(describe(write), CP_UTF8));
    }
    return lines;
}

PanelAction callsBack(std::function<void(nVLGXOBS100::iGXObserverDispatcher&)> call)
{
    // The dispatcher is looked up when the action runs, because the script is written before the
    // panel has been given one.
    return [call = std::move(call)](ScriptedPanel& panel) {
        if (panel.dispatcher())
            call(*panel.dispatcher());
        else
            complain("a panel was not given its dispatcher");
    };
}

std::string describeOptions(const OptionsBlock& options)
{
    // The binding compiles only for blocks of exactly four words. A block of 1, 0, 2 and 0 becomes
    // "1 0 2 0".
    const auto [first, second, third, fourth] = options;
    return formatText("%u %u %u %u", first, second, third, fourth);
}

} // namespace

Brindle::CvlCS Environment::lock;

// The pointer is fetched before the lock is taken. That needs no lock, as the static is
// initialised once even with several threads, and the pointer does not change.
LockedEnvironment::LockedEnvironment() noexcept : m_environment(theEnvironment())
{
    Environment::lock.Lock(Brindle::CvlSyncObject::kInfinite);
}

LockedEnvironment::~LockedEnvironment()
{
    Environment::lock.Unlock();
}

std::wstring toText(const ControlValue& value)
{
    struct Formatter {
        std::wstring operator()(bool flag) const { return flag ? L"true" : L"false"; }
        std::wstring operator()(const std::wstring& text) const { return text; }
        std::wstring operator()(std::int32_t number) const { return std::to_wstring(number); }
        std::wstring operator()(std::uint32_t number) const { return std::to_wstring(number); }
        std::wstring operator()(HWND window) const { return std::to_wstring(reinterpret_cast<UINT_PTR>(window)); }
        std::wstring operator()(PanelReference ref) const { return std::to_wstring(static_cast<GXRef>(ref)); }
        // writesTo puts the word null in front of this empty text, so a null write reads "Name:
        // null" and differs from an empty string.
        std::wstring operator()(std::nullptr_t) const { return {}; }
    };
    return std::visit(Formatter{}, value);
}

PanelAction user::enters(std::wstring control, ControlValue value)
{
    return
        [control = std::move(control), value = std::move(value)](ScriptedPanel& panel) { panel.enter(control, value); };
}

PanelAction user::asksForHelp(std::int32_t context)
{
    return callsBack([context](auto& dispatcher) { dispatcher.Notify(nVLGXOBS100::kEventHelp, context); });
}

PanelAction user::opensSubPanel(std::string spec)
{
    return callsBack([spec = std::move(spec)](auto& dispatcher) { dispatcher.LaunchSubGX(spec.c_str(), 0, false); });
}

PanelAction user::opensSheet(std::string specs, std::string dispatchData)
{
    // The buffer outlives the call, so that a module that keeps the address reads the wrong text and does not crash.
    return callsBack([specs = std::move(specs), dispatchData = std::move(dispatchData),
                      buffer = std::make_shared<std::string>()](auto& dispatcher) {
        *buffer = dispatchData;
        // The address travels as a 32-bit integer, so this compiles only where pointers have 32
        // bits. Empty data is sent as 0 and not as an address.
        dispatcher.LaunchSubGX(specs.c_str(), buffer->empty() ? 0 : reinterpret_cast<std::int32_t>(buffer->c_str()),
                               true);
        // The length stays the same, so a kept address still leads to terminated text: abc becomes
        // ###. The next run copies the data in again first.
        std::ranges::fill(*buffer, '#');
    });
}

PanelAction user::opensMessageBox(std::string title, std::string message, std::uint32_t boxType, std::string spec)
{
    return callsBack(
        [title = std::move(title), message = std::move(message), boxType, spec = std::move(spec)](auto& dispatcher) {
            dispatcher.LaunchModalMessageBox(spec.c_str(), title.c_str(), message.c_str(), boxType);
        });
}

// Returns the existing script, or adds a blank dialog if there is none. The reference stays valid
// until the entry is removed or the panels are reset, but the lock is released on return.
PanelScript& panelScript(const std::wstring& program)
{
    const LockedEnvironment locked;
    return locked->scripts.try_emplace(program, blankScript(PanelKind::Dialog, program)).first->second;
}

PanelScript& definePanel(const std::wstring& program, PanelKind kind)
{
    const LockedEnvironment locked;
    // Replaces the whole script in place, so a reference obtained earlier for this program stays
    // valid and shows the new contents.
    return locked->scripts[program] = blankScript(kind, program);
}

// Panels that are already open keep their own copy of the script; later attempts to open the
// program end in NoSuchFile.
void removePanel(const std::wstring& program)
{
    const LockedEnvironment locked;
    locked->scripts.erase(program);
}

std::shared_ptr<ScriptedPanel> lastPanel(const std::wstring& program)
{
    const LockedEnvironment locked;
    // Searched from the back, so the panel opened last wins, whether or not it has been closed
    // since. The result is null if the program has not been opened since the last reset.
    const auto found = std::find_if(locked->panels.rbegin(), locked->panels.rend(),
                                    [&](const auto& panel) { return equalsNoCase(panel->program(), program); });
    return found == locked->panels.rend() ? nullptr : *found;
}

std::vector<ControlWrite> controlWrites()
{
    const LockedEnvironment locked;
    return locked->writes;
}

std::vector<std::string> writesTo(const std::wstring& program)
{
    // The index of the variant picks the name, so the order must follow the alternatives of
    // ControlValue; the assertion checks just their number. A std::int32_t of 5 written to Count
    // gives "Count: i32 5".
    static constexpr const wchar_t* kTypes[] = {L"bool ", L"string ", L"i32 ", L"u32 ", L"window ", L"ref ", L"null"};
    static_assert(std::size(kTypes) == std::variant_size_v<ControlValue>);
    return describeWrites(program, [](const ControlWrite& write) {
        return write.control + L": " + kTypes[write.value.index()] + toText(write.value);
    });
}

std::vector<std::string> controlsWrittenTo(const std::wstring& program)
{
    return describeWrites(program, [](const ControlWrite& write) { return write.control; });
}

std::vector<std::string> optionsOfWritesTo(const std::wstring& program)
{
    return describeWrites(program, [](const ControlWrite& write) {
        return write.control + L": " + widen(describeOptions(write.options));
    });
}

std::vector<std::string> panelCalls()
{
    const LockedEnvironment locked;
    return locked->panelCalls;
}

std::vector<std::string> optionsOfCalls()
{
    std::vector<std::string> lines;
    const LockedEnvironment locked;
    for (const BrokerCall& call : locked->calls) {
        // Calls without a control leave no extra space: "RunGX: 1 0 2 0" as against
        // "SetBoolControl Name: 1 0 2 0".
        const std::string control = call.control.empty() ? "" : " " + narrow(call.control, CP_UTF8);
        lines.push_back(call.operation + control + ": " + describeOptions(call.options));
    }
    return lines;
}

std::vector<OptionsBlock> optionsBlocks()
{
    const LockedEnvironment locked;
    return locked->optionsBlocks;
}

std::vector<int> requestedVersions()
{
    const LockedEnvironment locked;
    return locked->versions;
}

int appActivations()
{
    const LockedEnvironment locked;
    return locked->appActivations;
}

void registerPretranslator(PVBrokerPretranslator pretranslator) noexcept
{
    // The caller cannot be told of a failure, so neither of these two has one.
    serveRelease("RegisterPVBrokerMessagePretranslator", [&] {
        const LockedEnvironment locked;
        // The new function takes the place of the old one even when this is a complaint.
        if (std::exchange(locked->pretranslator, pretranslator))
            complain("a pretranslator was registered twice");
        locked->registration = std::make_unique<Open>("pretranslator");
    });
}

void unregisterPretranslator(PVBrokerPretranslator pretranslator) noexcept
{
    serveRelease("UnregisterPVBrokerMessagePretranslator", [&] {
        const LockedEnvironment locked;
        // The slot is cleared even if another function was registered, so no pretranslator is left
        // after this.
        if (std::exchange(locked->pretranslator, nullptr) != pretranslator)
            complain("a pretranslator was unregistered that was not registered");
        locked->registration.reset();
    });
}

bool pretranslate(MSG message)
{
    // The lambda confines the lock to reading the pointer, so the pretranslator itself runs
    // without it and may call the broker.
    const PVBrokerPretranslator pretranslator = [] {
        const LockedEnvironment locked;
        return locked->pretranslator;
    }();
    // The message is this function's own copy, so changes that the pretranslator makes to it do
    // not reach the caller. A nonzero answer means that it has dealt with the message.
    return pretranslator && pretranslator(&message) != 0;
}

void resetPanels()
{
    // The old panels' windows go once the lock is free again.
    Environment old;
    const LockedEnvironment locked;
    // The swapped-in environment is freshly made: installed scripts, empty records, and references
    // that start at 1 again. A panel that a running call still holds lives on through its shared
    // pointer.
    std::swap(old, *locked);
}

} // namespace standin
