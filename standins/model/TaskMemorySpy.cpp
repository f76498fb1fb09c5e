#include "standins/model/Ledger.h"

#include "support/Holders.h"
#include "support/Lock.h"
#include "support/com/ComObject.h"

#include <unordered_set>

namespace standin {
namespace {

class TaskMemorySpy : public CVLComObjectRoot, public IMallocSpy {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<IMallocSpy>(); }

    STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T size) noexcept override { return grant(size); }
    STDMETHODIMP_(void*) PostAlloc(void* block) noexcept override { return remember(block); }
    STDMETHODIMP_(void*) PreFree(void* block, BOOL) noexcept override { return forget(block); }
    STDMETHODIMP_(void) PostFree(BOOL) noexcept override {}

    STDMETHODIMP_(SIZE_T) PreRealloc(void* block, SIZE_T size, void** actual, BOOL) noexcept override
    {
        *actual = block;
        const SIZE_T granted = grant(size);
        if (granted == size)
            forget(block);
        return granted;
    }

    STDMETHODIMP_(void*) PostRealloc(void* block, BOOL) noexcept override { return remember(block); }
    STDMETHODIMP_(void*) PreGetSize(void* block, BOOL) noexcept override { return block; }
    STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T size, BOOL) noexcept override { return size; }
    STDMETHODIMP_(void*) PreDidAlloc(void* block, BOOL) noexcept override { return block; }
    STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int answer) noexcept override { return answer; }
    STDMETHODIMP_(void) PreHeapMinimize() noexcept override {}
    STDMETHODIMP_(void) PostHeapMinimize() noexcept override {}

    Brindle::CvlCS lock;
    std::unordered_set<void*> blocks GUARDED_BY(lock);
    int untilFailure GUARDED_BY(lock) = 0;
    bool hasFailed GUARDED_BY(lock) = false;

private:
    /// A size of 0 in place of the one asked for makes the allocation fail.
    SIZE_T grant(SIZE_T size) noexcept
    {
        const ScopedLock held(lock);
        if (size == 0 || untilFailure == 0 || --untilFailure > 0)
            return size;
        hasFailed = true;
        return 0;
    }

    void* remember(void* block) noexcept
    {
        const ScopedLock held(lock);
        if (block)
            blocks.insert(block);
        return block;
    }

    void* forget(void* block) noexcept
    {
        const ScopedLock held(lock);
        blocks.erase(block);
        return block;
    }
};

/// OLE keeps the spy for the rest of the process.
TaskMemorySpy& spy()
{
    static TaskMemorySpy* const registered = [] {
        // OLE would otherwise keep freed BSTRs for reuse, where they look like leaks.
        if (const auto dropCache = findExport<void()>(GetModuleHandleA("oleaut32.dll"), "SetOaNoCache"))
            dropCache();
        const auto created = CVLComObject<TaskMemorySpy>::CreateAddRefed();
        CoRegisterMallocSpy(created.get());
        return created.get();
    }();
    return *registered;
}

} // namespace

void watchTaskMemory()
{
    failNthAllocation(0);
    const ScopedLock lock(spy().lock);
    spy().blocks.clear();
}

std::size_t taskMemoryBlocks()
{
    const ScopedLock lock(spy().lock);
    return spy().blocks.size();
}

void failNthAllocation(int n)
{
    const ScopedLock lock(spy().lock);
    spy().untilFailure = n;
    spy().hasFailed = false;
}

bool allocationHasFailed()
{
    const ScopedLock lock(spy().lock);
    return spy().hasFailed;
}

} // namespace standin
