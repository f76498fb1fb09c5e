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

/// What all brokers of the process share.
struct Environment {
    Scripts scripts = installedScripts();
    std::vector<std::shared_ptr<Panel>> panels; ///< a panel's reference is its index plus 1
    std::vector<ControlWrite> writes;
    std::vector<OptionsBlock> optionsBlocks;
    std::vector<BrokerCall> calls; ///< those that take options
    std::vector<int> versions;
    int appActivations = 0;
    PVBrokerPretranslator pretranslator = nullptr;
    std::unique_ptr<Open> registration;
};

/// The environment, locked for as long as this exists. The error-text panel runs on any thread.
// The analysis does not follow a lock held by a member for an object's lifetime, so what this hands out is not
// checked against it.
class LockedEnvironment {
public:
    LockedEnvironment();
    Environment* operator->() const noexcept { return m_environment; }
    Environment& operator*() const noexcept { return *m_environment; }

private:
    ScopedLock m_lock;
    Environment* m_environment;
};

inline LockedEnvironment environment()
{
    return {};
}

/// As a front panel shows it.
std::wstring toText(const ControlValue& value);

} // namespace standin
