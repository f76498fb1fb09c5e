#pragma once

// The status library (vlmdbgu.dll, delay-loaded).

#include <cstdint>
#include <utility>

namespace nVLMDBG100 {

/// Where a code was set. The release is the library's third operation; the others are chosen here.
class iStatus2Implementation {
public:
    virtual const char* getComponent() const noexcept = 0;
    virtual const char* getFile() const noexcept = 0;
    virtual void release() noexcept = 0;
    virtual std::uint32_t getLine() const noexcept = 0;

protected:
    ~iStatus2Implementation() = default;
};

/// The outcome of a chain of driver calls: 0 is success, a negative code an error, a positive one a warning.
/// A call that is handed an error does nothing, so the first error is the one that stays.
class tStatus2 {
public:
    tStatus2() noexcept = default;
    explicit tStatus2(const tStatus2* other) noexcept
    {
        if (other)
            merge(*other);
    }
    tStatus2(const tStatus2& other) noexcept : tStatus2(&other) {}
    tStatus2& operator=(const tStatus2&) = delete;
    ~tStatus2() { clear(); }

    std::int32_t code() const noexcept { return m_code; }
    bool isError() const noexcept { return m_code < 0; }

    /// Null unless the code was set with an origin.
    const iStatus2Implementation* origin() const noexcept { return m_implementation; }

    /// For the calls that report into a bare code.
    std::int32_t* codeWord() noexcept { return &m_code; }

    /// An error replaces success or a warning, a warning only success.
    bool accepts(std::int32_t code) const noexcept { return !isError() && (code < 0 || (code > 0 && m_code == 0)); }

    void setCode(std::int32_t code, const char* component, const char* file, std::uint32_t line) noexcept
    {
        if (accepts(code))
            _allocateImplementationObject(code, component, file, line, nullptr);
    }

    void merge(const tStatus2& other) noexcept
    {
        if (accepts(other.m_code))
            _assign(other);
    }

    void clear() noexcept
    {
        if (auto* implementation = std::exchange(m_implementation, nullptr))
            implementation->release();
        m_code = 0;
    }

private:
    // The library's exports. Both overwrite whatever the status holds.
    void _allocateImplementationObject(std::int32_t code, const char* component, const char* file, std::uint32_t line,
                                       const char* description) noexcept;
    void _assign(const tStatus2& other) noexcept;

    iStatus2Implementation* m_implementation = nullptr;
    std::int32_t m_code = 0;
};
static_assert(sizeof(tStatus2) == 8);

} // namespace nVLMDBG100

using nVLMDBG100::tStatus2;
