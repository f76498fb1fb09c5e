#pragma once

#include "support/vl/tolk/String.h"

#include <cstdint>
#include <exception>

namespace vl::tolk {

/// Where an exception was thrown. The support library's own locations are fixed data and do not follow its files.
struct SourceLocation {
    const char* file = ""; ///< static text
    std::int32_t line = 0;
};

namespace exception {

/// The base of everything that the support library throws.
class Exception : public std::exception {
public:
    explicit Exception(SourceLocation where) noexcept : m_where(where) {}

    const char* what() const noexcept override { return "unspecified exception"; }
    virtual std::int32_t code() const noexcept { return -1; }

    const char* file() const noexcept { return m_where.file; }
    std::int32_t line() const noexcept { return m_where.line; }

private:
    SourceLocation m_where;
};

/// The text and the code that every exception of a class has.
struct Kind {
    const char* text;
    std::uint32_t code;
};

template <const Kind& kind>
class ExceptionOf : public Exception {
public:
    using Exception::Exception;

    const char* what() const noexcept override { return kind.text; }
    std::int32_t code() const noexcept override { return static_cast<std::int32_t>(kind.code); }
};

inline constexpr Kind kInvalidArgument{"Invalid argument(s)", 0x8ABC700F};
inline constexpr Kind kNotImplemented{"Not implemented", static_cast<std::uint32_t>(E_NOTIMPL)};
inline constexpr Kind kOutOfRange{"Out of range", 0x8ABC7007};
inline constexpr Kind kBufferOverflow{"Buffer overflowed", 0x8ABC7017};
inline constexpr Kind kInvalidLocale{"Invalid locale", 0x8ABC7024};
inline constexpr Kind kInitializationFailure{"Initialization failed", 0x8ABC7010};

using InvalidArgument = ExceptionOf<kInvalidArgument>;
using NotImplemented = ExceptionOf<kNotImplemented>;
using OutOfRange = ExceptionOf<kOutOfRange>;
using BufferOverflow = ExceptionOf<kBufferOverflow>;
using InvalidLocale = ExceptionOf<kInvalidLocale>;
using InitializationFailure = ExceptionOf<kInitializationFailure>;

/// Says what was out of range. A handler of OutOfRange does not catch it.
class OutOfRange2 : public Exception {
public:
    OutOfRange2(SourceLocation where, const char* detail) : Exception(where), m_text(String("Out of range: ") + detail)
    {}

    const char* what() const noexcept override { return m_text.CStr(); }
    std::int32_t code() const noexcept override { return static_cast<std::int32_t>(kOutOfRange.code); }

private:
    String m_text;
};

} // namespace exception
} // namespace vl::tolk
