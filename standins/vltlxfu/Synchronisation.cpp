// Chassis synchronisation. An operation takes no time; to catch one under way, hold it up with onCall().

#include "standins/vltlxfu/Driver.h"

using namespace standin;

namespace nVLDPAI100 {
namespace {

struct SyncSession {
    bool aborted = false;
};

std::vector<std::wstring>& connectionsOf(const LockedModel& locked, const wchar_t* target)
{
    if (orEmpty(target).empty())
        complain("the connection calls want the local system by name");
    return reachableSystem(locked, orEmpty(target)).syncConnections;
}

void operate(const char* call, std::uint32_t syncSession, const wchar_t* outcome, tTextAdder& result, tStatus2& status)
{
    driverCall(call, status, [&] {
        if (stateOf<SyncSession>(handleOf(model(), syncSession, kSyncSession)).aborted)
            throw kErrorAborted;
        result.add(outcome, status);
    });
}

} // namespace

void getZELQSyncConnections(const wchar_t* target, tTextAdder& connections, tStatus2& status)
{
    driverCall("getZELQSyncConnections", status, [&] {
        std::wstring list;
        for (const auto locked = model(); const std::wstring& connection : connectionsOf(locked, target))
            list += (list.empty() ? L"" : L", ") + connection;
        if (!list.empty())
            connections.add(list.c_str(), status);
    });
}

void addZELQSyncConnections(const wchar_t* target, const wchar_t* connections, tStatus2& status)
{
    driverCall("addZELQSyncConnections", status,
               [&] { connectionsOf(model(), target).emplace_back(orEmpty(connections)); });
}

void removeZELQSyncConnections(const wchar_t* target, const wchar_t* connections, tStatus2& status)
{
    driverCall("removeZELQSyncConnections", status, [&] {
        if (std::erase(connectionsOf(model(), target), orEmpty(connections)) == 0)
            throw kErrorNoSuchObject;
    });
}

void openZELQSyncSession(const wchar_t* target, std::uint32_t* syncSession, tStatus2& status)
{
    driverCall("openZELQSyncSession", status, [&] {
        const auto locked = model();
        const System& system = reachableSystem(locked, orEmpty(target));
        *syncSession = locked->openHandle(kSyncSession, system.name, std::make_shared<SyncSession>());
    });
}

void doZELQSyncAutoConfig(std::uint32_t syncSession, double, tTextAdder& result, tStatus2& status)
{
    operate("doZELQSyncAutoConfig", syncSession, L"All chassis are configured.", result, status);
}

void doZELQSyncFindDisconnected(std::uint32_t syncSession, double, tTextAdder& result, tStatus2& status)
{
    operate("doZELQSyncFindDisconnected", syncSession, L"No cable is disconnected.", result, status);
}

void abortZELQSyncSessionOperation(std::uint32_t syncSession, tStatus2& status)
{
    driverCall("abortZELQSyncSessionOperation", status,
               [&] { stateOf<SyncSession>(handleOf(model(), syncSession, kSyncSession)).aborted = true; });
}

void closeZELQSyncSession(std::uint32_t syncSession, tStatus2& status)
{
    closeHandle("closeZELQSyncSession", syncSession, kSyncSession, status);
}

} // namespace nVLDPAI100
