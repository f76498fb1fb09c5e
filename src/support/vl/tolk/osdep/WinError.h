#pragma once

#include "support/vl/tolk/Exception.h"

namespace vl::tolk::osdep {

/// A failure of the operating system, with its error number and message.
class OSException : public exception::Exception {
public:
    explicit OSException(SourceLocation where = {});
    OSException(SourceLocation where, const char* message, std::int32_t error);

    const char* what() const noexcept override { return m_message.CStr(); }
    std::int32_t code() const noexcept override;
    virtual std::int32_t osError() const noexcept { return m_error; }

private:
    String m_message;
    std::int32_t m_error;
};

/// An OSException for a Win32 error number.
class WinError : public OSException {
public:
    /// Takes the thread's last error.
    explicit WinError(SourceLocation where) : WinError(where, static_cast<std::int32_t>(GetLastError())) {}
    /// Takes the message from the system.
    WinError(SourceLocation where, std::int32_t error);
    WinError(SourceLocation where, const char* message, std::int32_t error) : OSException(where, message, error) {}

    std::int32_t code() const noexcept override;
};

} // namespace vl::tolk::osdep
