#include "provider/core/LocalSession.h"

#include "support/Boundary.h"

#include <atomic>
#include <utility>

namespace {

/// Providers that have opened their local session and have not been destroyed since.
std::atomic<int> g_loadedProviders;

} // namespace

HRESULT LocalSession::OpenLocalSession() noexcept
{
    const ScopeExit finish([this] { m_finished.Set(); });
    return guarded([this] {
        const ScopedLock lock(m_lock);
        if (!m_closed && !m_cell) {
            tStatus2 status;
            m_cell = openSession(L"", status);
        }
        if (!m_cell)
            return E_FAIL;
        if (!std::exchange(m_loaded, true))
            ++g_loadedProviders;
        return S_OK;
    });
}

SharedSessionCell LocalSession::wait()
{
    m_finished.Wait();
    const ScopedLock lock(m_lock);
    return m_cell;
}

void LocalSession::close() noexcept
{
    const ScopedLock lock(m_lock);
    m_closed = true;
    if (const auto cell = std::exchange(m_cell, nullptr))
        cell->close();
}

void LocalSession::unload() noexcept
{
    close();
    const ScopedLock lock(m_lock);
    if (std::exchange(m_loaded, false))
        --g_loadedProviders;
}

bool LocalSession::isProviderLoaded() noexcept
{
    return g_loadedProviders > 0;
}
