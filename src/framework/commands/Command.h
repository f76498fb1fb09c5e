#pragma once

#include "framework/commands/Router.h"
#include "framework/provider/Provider.h"
#include "sdk/explorer/Commands.h"
#include "support/Guids.h"
#include "support/com/ComObject.h"

#include <map>
#include <optional>

/// The command part of an item or a view: it asks its owner's handlers first and the routed extensions after them.
/// The owner declares its commands through CovCommandMap.
class CovCommand : public virtual CVLComObjectRoot, public IovCommand2, public CovRouter<IovCommand> {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovCommand, IovCommand2>(); }

    STDMETHODIMP Execute(GUID command, long param) noexcept override;
    /// S_OK only when an extension answered: the outcome of an update travels in the record.
    STDMETHODIMP Update(OvkCmdUI* ui) noexcept override;
    STDMETHODIMP GetCommandState(GUID command, long param, DWORD* state) noexcept override;
    STDMETHODIMP SetCommandState(GUID command, long param, long newState, DWORD* oldState) noexcept override;
    STDMETHODIMP Method7(long argument) noexcept override;
    STDMETHODIMP Method8(long argument) noexcept override;

    /// The host services that hear of state changes, with their reference, or null. Those of the current provider,
    /// unless the part serves an item, whose own provider's they then are.
    virtual CvlComPtr<IovHostServices> commandStateHost() const noexcept;

protected:
    using CommandStates = std::map<GUID, DWORD, GuidLess>;

    ~CovCommand() = default;

    // S_FALSE leaves the request to the extensions. Handlers may throw.
    virtual HRESULT OnCommand(const GUID& /*command*/, long /*param*/) { return S_FALSE; }
    virtual HRESULT OnUpdate(OvkCmdUI* /*ui*/) { return S_FALSE; }
    virtual HRESULT OnMethod7(long /*argument*/) { return S_FALSE; }
    virtual HRESULT OnMethod8(long /*argument*/) { return S_FALSE; }

    /// The object that the explorer is told a state change came from.
    virtual GUID commandSource() const noexcept { return {}; }
    virtual CvlComPtr<CovCommand> GetCommandParent(DWORD /*index*/) { return nullptr; }
    /// Adds the initial state of each of the owner's commands that `states` still lacks.
    virtual void InitCommandStates(CommandStates& /*states*/) const {}

private:
    template <class T, class Base>
    friend class CovCommandMap;

    /// Null for a command that is not the owner's.
    DWORD* findCommandState(const GUID& command);
    void announceCommandState(const GUID& command, long param, DWORD state) const noexcept;

    std::optional<CommandStates> m_commandStates; ///< built when first asked for
};
