#include "provider/core/LocalSession.h"

#include "support/Boundary.h"

#include <atomic>
#include <utility>

namespace {

/// Providers that have opened their local session and have not been destroyed since.
std::atomic<int> g_loadedProviders;

} // namespace

void LoadedMark::set() noexcept
{
    const ScopedLock lock(m_lock);
    if (!m_withdrawn && !std::exchange(m_set, true))
        ++g_loadedProviders;
}

void LoadedMark::withdraw() noexcept
{
    const ScopedLock lock(m_lock);
    m_withdrawn = true;
    if (std::exchange(m_set, false))
        --g_loadedProviders;
}

HRESULT LocalSession::OpenLocalSession() noexcept
{
    const ScopeExit finish([this] { m_finished.Set(); });
    return guarded([this] {
        {
            const ScopedLock lock(m_lock);
            if (!m_closed && !m_cell) {
                tStatus2 status;
                m_cell = openSession(L"", status);
            }
            if (!m_cell)
                return E_FAIL;
        }
        // A provider that has gone meanwhile has closed the session, or withdraws its mark after this.
        m_loaded->set();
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

bool LocalSession::isProviderLoaded() noexcept
{
    return g_loadedProviders > 0;
}
