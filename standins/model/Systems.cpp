#include "standins/model/Store.h"

#include "standins/model/Calls.h"
#include "support/com/ComObject.h"
#include "support/com/TaskMemory.h"

namespace standin {
namespace {

class SystemObject : public CVLComObjectRoot, public IovRemoteSystem, public IovSystemInfo, public IovRemoteSystemLock {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IovRemoteSystem, IovSystemInfo, IovRemoteSystemLock>(); }
    explicit SystemObject(std::wstring machine) : m_machine(std::move(machine)) {}

    STDMETHODIMP GetMachineName(BSTR* name) noexcept override
    {
        return serve("IovRemoteSystem::GetMachineName", [&] { return handOut(m_machine, name); });
    }

    STDMETHODIMP AdviseObserver(IovRemoteObserver* observer) noexcept override
    {
        return serve("IovRemoteSystem::AdviseObserver", [&] {
            const auto locked = model();
            locked->system(m_machine).remoteObservers.push_back({.observer = observer});
        });
    }

    STDMETHODIMP UnadviseObserver(IovRemoteObserver* observer) noexcept override
    {
        return serveRelease("IovRemoteSystem::UnadviseObserver", [&] {
            const auto isTheOne = [&](const RemoteAdvise& advise) { return advise.observer.get() == observer; };
            return std::erase_if(model()->system(m_machine).remoteObservers, isTheOne) > 0 ? S_OK : E_INVALIDARG;
        });
    }

    STDMETHODIMP GetConnectionState(OvkWord, OvkWord, OvkWord, LONG* state) noexcept override
    {
        return serve("IovRemoteSystem::GetConnectionState",
                     [&] { return handOutValue(model()->system(m_machine).connectionState, state); });
    }

    STDMETHODIMP GetOSText(BSTR* text) noexcept override
    {
        return serve("IovSystemInfo::GetOSText", [&] { return handOut(model()->system(m_machine).osText, text); });
    }

    STDMETHODIMP IsLocked(BOOL* locked) noexcept override
    {
        return serve("IovRemoteSystemLock::IsLocked",
                     [&] { return handOutValue(model()->system(m_machine).locked, locked); });
    }

private:
    const std::wstring m_machine;
    const Open m_open{"system object"};
};

} // namespace

CvlComPtr<IovRemoteSystem> openSystem(std::wstring_view machine) noexcept
{
    return guarded<CvlComPtr<IovRemoteSystem>>(nullptr, [&] {
        const auto locked = model();
        const System* system = locked->findSystem(machine);
        return system ? CVLComObject<SystemObject>::CreateAddRefed(system->name) : nullptr;
    });
}

void setConnectionState(std::wstring_view machine, LONG state)
{
    std::vector<CvlComPtr<IovRemoteObserver>> observers;
    {
        const auto locked = model();
        System& system = locked->system(machine);
        system.connectionState = state;
        for (const RemoteAdvise& advise : system.remoteObservers)
            observers.push_back(advise.observer);
    }
    for (const auto& observer : observers)
        observer->OnStateChange(kRemoteConnectionChange, state, 0);
}

} // namespace standin
