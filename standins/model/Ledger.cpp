#include "standins/model/Ledger.h"

#include "support/Lock.h"

#include <map>

namespace standin {
namespace {

struct Ledger {
    Brindle::CvlCS lock;
    unsigned number GUARDED_BY(lock) = 0;
    std::map<std::string, int, std::less<>> open GUARDED_BY(lock);
    std::vector<std::string> complaints GUARDED_BY(lock);
};

// Never destroyed: what a failed test left open may be closed as the process ends.
Ledger& g_ledger = *new Ledger;

} // namespace

Open::Open(const char* kind) noexcept : m_kind(kind)
{
    const ScopedLock lock(g_ledger.lock);
    m_ledger = g_ledger.number;
    ++g_ledger.open[kind];
}

Open::~Open()
{
    const ScopedLock lock(g_ledger.lock);
    if (m_ledger == g_ledger.number)
        --g_ledger.open[m_kind];
}

int openCount(std::string_view kind)
{
    const ScopedLock lock(g_ledger.lock);
    const auto found = g_ledger.open.find(kind);
    return found == g_ledger.open.end() ? 0 : found->second;
}

void complain(const std::string& misuse)
{
    const ScopedLock lock(g_ledger.lock);
    g_ledger.complaints.push_back(misuse);
}

std::vector<std::string> looseEnds()
{
    const ScopedLock lock(g_ledger.lock);
    auto lines = g_ledger.complaints;
    for (const auto& [kind, count] : g_ledger.open) {
        if (count != 0)
            lines.push_back("still open: " + kind + " (" + std::to_string(count) + ")");
    }
    return lines;
}

void resetLedger()
{
    const ScopedLock lock(g_ledger.lock);
    ++g_ledger.number;
    g_ledger.open.clear();
    g_ledger.complaints.clear();
}

} // namespace standin
