#include "provider/core/LocalSession.h"

#include "support/Boundary.h"

#include <atomic>

namespace {

std::atomic<bool> g_providerLoaded;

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
        g_providerLoaded = true;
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
    return g_providerLoaded;
}

void LocalSession::clearProviderLoaded() noexcept
{
    g_providerLoaded = false;
}
