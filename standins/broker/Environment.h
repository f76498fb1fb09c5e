#pragma once

#include "standins/broker/Panels.h"
#include "standins/model/Ledger.h"
#include "support/Lock.h"

#include <memory>
#include <optional>

namespace standin {

class Panel;

struct NoCaseLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const noexcept
    {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    }
};

using Scripts = std::map<std::wstring, PanelScript, NoCaseLess>;

/// A script without fields, with the controls that the module's windows exchange with a panel of that kind.
PanelScript blankScript(PanelKind kind, std::wstring heading);
/// The panels of the installation.
Scripts installedScripts();

/// What all brokers of the process share. The error-text panel runs on any thread.
struct Environment {
    /// Guards the panels' values too. Complaints and the ledger's entries are made under it; the ledger's lock, which
    /// they take, is its own file's, so no mark can say that it comes after this one.
    static Brindle::CvlCS lock;

    Scripts scripts GUARDED_BY(lock) = installedScripts();
    std::vector<std::shared_ptr<Panel>> panels GUARDED_BY(lock); ///< a panel's reference is its index plus 1
    std::vector<ControlWrite> writes GUARDED_BY(lock);
    std::vector<OptionsBlock> optionsBlocks GUARDED_BY(lock);
    std::vector<BrokerCall> calls GUARDED_BY(lock); ///< those that take options
    std::vector<std::string> panelCalls GUARDED_BY(lock);
    std::vector<int> versions GUARDED_BY(lock);
    int appActivations GUARDED_BY(lock) = 0;
    PVBrokerPretranslator pretranslator GUARDED_BY(lock) = nullptr;
    std::unique_ptr<Open> registration GUARDED_BY(lock);
};

/// The environment, locked for as long as this exists. The analysis follows it as a local variable, not as a
/// temporary or a returned object.
class SCOPED_CAPABILITY LockedEnvironment {
public:
    LockedEnvironment() noexcept ACQUIRE(Environment::lock);
    ~LockedEnvironment() RELEASE();
    LockedEnvironment(const LockedEnvironment&) = delete;
    LockedEnvironment& operator=(const LockedEnvironment&) = delete;

    Environment* operator->() const noexcept { return m_environment; }
    Environment& operator*() const noexcept { return *m_environment; }

private:
    Environment* const m_environment;
};

/// Whether a call of the broker is under way on the calling thread.
bool brokerCallUnderWay() noexcept;

/// Posts `message` to `window` once the calling thread's outermost call of the broker has returned.
void postAfterBrokerCalls(HWND window, UINT message) noexcept;

/// As a front panel shows it.
std::wstring toText(const ControlValue& value);

} // namespace standin
