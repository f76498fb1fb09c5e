#include "framework/commands/Command.h"

#include "framework/provider/Provider.h"

STDMETHODIMP CovCommand::Execute(GUID command, long param) noexcept
{
    // A command may delete its own item, whereupon the explorer lets go of it.
    const CvlComPtr<IovCommand> keepAlive(this);
    HRESULT answer = guarded([&] { return OnCommand(command, param); });
    for (const auto& route : routes()) {
        if (answer != S_FALSE)
            break;
        answer = route->Execute(command, param);
    }
    return answer;
}

STDMETHODIMP CovCommand::Update(OvkCmdUI* ui) noexcept
{
    if (!ui)
        return E_POINTER;
    return guarded([&] {
        const auto update = [ui](const auto& route) { return route->Update(ui); };
        return OnUpdate(ui) == S_FALSE && askUntilOk(routes(), update) == S_OK ? S_OK : S_FALSE;
    });
}

STDMETHODIMP CovCommand::GetCommandState(GUID command, long param, DWORD* state) noexcept
{
    if (!state)
        return E_POINTER;
    *state = 0;
    return askUntilOk(routes(), [&](const auto& route) { return route->GetCommandState(command, param, state); });
}

STDMETHODIMP CovCommand::SetCommandState(GUID command, long param, long newState, DWORD* oldState) noexcept
{
    if (!oldState)
        return E_POINTER;
    *oldState = 0;
    return askUntilOk(routes(),
                      [&](const auto& route) { return route->SetCommandState(command, param, newState, oldState); });
}

STDMETHODIMP CovCommand::Method7(long argument) noexcept
{
    return guarded([&] { return OnMethod7(argument); });
}

STDMETHODIMP CovCommand::Method8(long argument) noexcept
{
    return guarded([&] { return OnMethod8(argument); });
}

DWORD* CovCommand::findCommandState(const GUID& command)
{
    if (!m_commandStates) {
        CommandStates states;
        InitCommandStates(states);
        m_commandStates = std::move(states);
    }
    const auto entry = m_commandStates->find(command);
    return entry == m_commandStates->end() ? nullptr : &entry->second;
}

void CovCommand::announceCommandState(const GUID& command, long param, DWORD state) const noexcept
{
    if (const auto services = commandStateHost())
        services->CommandStateChanged(commandSource(), command, param, state);
}

CvlComPtr<IovHostServices> CovCommand::commandStateHost() const noexcept
{
    return CovProvider::GetCurrentHostServices();
}
