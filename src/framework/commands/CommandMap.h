#pragma once

// A class with commands of its own puts CovCommandMap between itself and its base, and lists them:
//
//     class CChannelItem : public CovCommandMap<CChannelItem, CovItemUI> {
//     public:
//         static void RegisterCommands(CommandTables& commands)
//         {
//             commands.add(kCmdDuplicate, &CChannelItem::OnDuplicate);
//             commands.add(kCmdDelete, &CChannelItem::OnDeleteCommand, &CChannelItem::OnUpdateDeleteCommand);
//         }
//     };
//
// A class without commands of its own needs none of this.

#include "framework/commands/Command.h"

#include <functional>
#include <memory>

/// A command with the range of parameters, both ends included, that one row serves.
struct OvkCmdKey {
    constexpr OvkCmdKey(const GUID& command, DWORD idLow = 0, DWORD idHigh = 0,
                        DWORD initialState = kCommandEnabled) noexcept
        : command(command), idLow(idLow), idHigh(idHigh), initialState(initialState)
    {}

    GUID command;
    DWORD idLow;
    DWORD idHigh;
    DWORD initialState;
};

/// Keys whose ranges overlap are equivalent, so the key of one parameter finds the row that serves it.
struct OvkCmdKeyLess {
    bool operator()(const OvkCmdKey& a, const OvkCmdKey& b) const noexcept
    {
        return a.command == b.command ? a.idHigh < b.idLow : GuidLess{}(a.command, b.command);
    }
};

inline void enableCommand(OvkCmdUI* ui, bool enabled) noexcept
{
    ui->flags = enabled ? ui->flags | kCommandEnabled : ui->flags & ~kCommandEnabled;
}

/// An update handler that takes this in place of the record finds its command enabled already.
struct OvkCmdUIHolder {
    OvkCmdUI* ui;
};

template <class T>
using OvkCmdEntry = std::function<void(T&, long)>;

template <class T>
using OvkCmdUpdateEntry = std::function<void(T&, OvkCmdUI*)>;

/// Something that gets the commands for which an object of class T has no row. S_OK ends the dispatch.
template <class T>
class CovCommandChainBase {
public:
    virtual ~CovCommandChainBase() = default;
    virtual HRESULT Execute(T* target, const GUID& command, long param) const = 0;
    virtual HRESULT Update(T* target, OvkCmdUI* ui) const = 0;
};

/// Chains to the CovItemUITearoff that a member of T points to. The member is a pointer, or has a get().
template <class T, class M>
class CovCommandTearoff final : public CovCommandChainBase<T> {
public:
    explicit CovCommandTearoff(M T::*member) noexcept : m_member(member) {}

    HRESULT Execute(T* target, const GUID& command, long param) const override
    {
        auto* tearoff = tearoffOf(target);
        return tearoff ? tearoff->Execute(command, param) : E_FAIL;
    }

    HRESULT Update(T* target, OvkCmdUI* ui) const override
    {
        auto* tearoff = tearoffOf(target);
        return tearoff ? tearoff->Update(ui) : E_FAIL;
    }

private:
    auto* tearoffOf(T* target) const noexcept
    {
        if constexpr (std::is_pointer_v<M>)
            return target->*m_member;
        else
            return (target->*m_member).get();
    }

    M T::*m_member;
};

/// The commands of class T. Of two rows for the same command and parameter, the first stays.
template <class T>
class OvkCmdTables {
public:
    /// `handler` is a member that takes nothing or the parameter, or nullptr for a command that does nothing.
    template <class Handler>
    void add(const OvkCmdKey& key, Handler handler)
    {
        m_execute.try_emplace(key, [handler](T& target, long param) { call(handler, target, param); });
    }

    template <class Handler, class UpdateHandler>
    void add(const OvkCmdKey& key, Handler handler, UpdateHandler updateHandler)
    {
        add(key, handler);
        addUpdate(key, updateHandler);
    }

    /// `handler` is nullptr, or a member that takes an OvkCmdUI* or an OvkCmdUIHolder*, and perhaps the parameter.
    template <class Handler>
    void addUpdate(const OvkCmdKey& key, Handler handler)
    {
        m_update.try_emplace(key, [handler](T& target, OvkCmdUI* ui) {
            if constexpr (kTakesHolder<Handler>) {
                enableCommand(ui, true);
                OvkCmdUIHolder holder{ui};
                call(handler, target, ui->param, &holder);
            } else {
                call(handler, target, ui->param, ui);
            }
        });
    }

    /// Leaves what no row serves to the item's parent of this index.
    void addParent(DWORD index) { m_parents.push_back(index); }

    /// Leaves what neither rows nor parents serve to the tear-off that `member` points to.
    template <class M>
    void addTearoff(M T::*member)
    {
        m_chains.push_back(std::make_unique<CovCommandTearoff<T, M>>(member));
    }

private:
    template <class, class>
    friend class CovCommandMap;

    template <class Handler>
    static constexpr bool kTakesHolder =
        std::is_invocable_v<Handler, T&, OvkCmdUIHolder*> || std::is_invocable_v<Handler, T&, OvkCmdUIHolder*, long>;

    template <class Handler, class... Record>
    static void call([[maybe_unused]] Handler handler, T& target, long param, [[maybe_unused]] Record... record)
    {
        if constexpr (std::is_invocable_v<Handler, T&, Record..., long>)
            std::invoke(handler, target, record..., param);
        else if constexpr (!std::is_null_pointer_v<Handler>)
            std::invoke(handler, target, record...);
    }

    template <class Entry>
    static const Entry* find(const std::map<OvkCmdKey, Entry, OvkCmdKeyLess>& rows, const GUID& command, DWORD param)
    {
        const auto row = rows.find({command, param, param});
        return row == rows.end() ? nullptr : &row->second;
    }

    std::map<OvkCmdKey, OvkCmdEntry<T>, OvkCmdKeyLess> m_execute;
    std::map<OvkCmdKey, OvkCmdUpdateEntry<T>, OvkCmdKeyLess> m_update;
    std::vector<DWORD> m_parents;
    std::vector<std::unique_ptr<CovCommandChainBase<T>>> m_chains;
};

/// Dispatches to T's rows, then its parents, then its chained targets, and last to Base.
template <class T, class Base>
class CovCommandMap : public Base {
public:
    using Base::Base;
    using CommandTables = OvkCmdTables<T>;

    STDMETHODIMP GetCommandState(GUID command, long param, DWORD* state) noexcept override
    {
        if (!state)
            return E_POINTER;
        return guarded([&] {
            if (const DWORD* own = this->findCommandState(command)) {
                *state = *own;
                return S_OK;
            }
            if (parentAnswers([&](CovCommand& parent) { return parent.GetCommandState(command, param, state); }))
                return S_OK;
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): the states of every base are in the one table
            return this->CovCommand::GetCommandState(command, param, state);
        });
    }

    STDMETHODIMP SetCommandState(GUID command, long param, long newState, DWORD* oldState) noexcept override
    {
        if (!oldState)
            return E_POINTER;
        return guarded([&] {
            if (DWORD* own = this->findCommandState(command)) {
                *oldState = std::exchange(*own, newState);
                this->announceCommandState(command, param, newState);
                return S_OK;
            }
            if (parentAnswers(
                    [&](CovCommand& parent) { return parent.SetCommandState(command, param, newState, oldState); }))
                return S_OK;
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): the states of every base are in the one table
            return this->CovCommand::SetCommandState(command, param, newState, oldState);
        });
    }

protected:
    HRESULT OnCommand(const GUID& command, long param) override
    {
        if (const auto* handler = CommandTables::find(s_tables.m_execute, command, param)) {
            (*handler)(self(), param);
            return S_OK;
        }
        if (parentAnswers([&](CovCommand& parent) { return parent.OnCommand(command, param); }) ||
            chainAnswers([&](const auto& chain) { return chain->Execute(&self(), command, param); }))
            return S_OK;
        return Base::OnCommand(command, param);
    }

    HRESULT OnUpdate(OvkCmdUI* ui) override
    {
        if (const auto* handler = CommandTables::find(s_tables.m_update, ui->command, ui->param)) {
            (*handler)(self(), ui);
            return S_OK;
        }
        if (parentAnswers([&](CovCommand& parent) { return parent.Update(ui); }) ||
            chainAnswers([&](const auto& chain) { return chain->Update(&self(), ui); }))
            return S_OK;
        return Base::OnUpdate(ui);
    }

    void InitCommandStates(CovCommand::CommandStates& states) const override
    {
        for (const auto& [key, handler] : s_tables.m_execute)
            states.try_emplace(key.command, key.initialState);
        Base::InitCommandStates(states);
    }

private:
    static const CommandTables s_tables; ///< filled when the module loads

    static CommandTables buildTables()
    {
        CommandTables tables;
        T::RegisterCommands(tables);
        return tables;
    }

    T& self() noexcept { return static_cast<T&>(*this); }

    template <class Ask>
    bool parentAnswers(Ask&& ask)
    {
        const auto askParent = [&](DWORD index) {
            const CvlComPtr<CovCommand> parent = static_cast<CovCommand*>(this)->GetCommandParent(index);
            return parent ? ask(*parent) : S_FALSE;
        };
        return askUntilOk(s_tables.m_parents, askParent) == S_OK;
    }

    template <class Ask>
    static bool chainAnswers(Ask&& ask)
    {
        return askUntilOk(s_tables.m_chains, ask) == S_OK;
    }
};

template <class T, class Base>
const OvkCmdTables<T> CovCommandMap<T, Base>::s_tables = buildTables();
