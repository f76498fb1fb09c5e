#pragma once

#include "sdk/Platform.h"

#include <new>

namespace vl::tolk {

/// Where the strings keep their characters. Allocate and Reallocate throw std::bad_alloc.
class CoTaskMemAllocator {
public:
    static void* Allocate(std::size_t bytes) { return orThrow(CoTaskMemAlloc(bytes)); }
    static void* Reallocate(void* block, std::size_t bytes) { return orThrow(TryReallocate(block, bytes)); }
    static void* TryReallocate(void* block, std::size_t bytes) noexcept { return CoTaskMemRealloc(block, bytes); }

    static void Free(void* block) noexcept
    {
        if (block)
            CoTaskMemFree(block);
    }

private:
    struct BadAllocation : std::bad_alloc {
        const char* what() const noexcept override { return "bad allocation"; }
    };

    static void* orThrow(void* block)
    {
        if (!block)
            throw BadAllocation();
        return block;
    }
};

} // namespace vl::tolk
