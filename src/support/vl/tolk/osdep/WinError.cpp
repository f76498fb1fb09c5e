#include "support/vl/tolk/osdep/WinError.h"

#include "support/Text.h"

#include <algorithm>

namespace vl::tolk::osdep {
namespace {

constexpr char kUnknownError[] = "Unknown error";

enum Code : std::int32_t {
    kSuccess = 0,
    kBadArgument = 1,
    kNoMemory = 2,
    kEndOfFile = 4,
    kNotFound = 7,
    kInUse = 8,
    kDiskFull = 9,
    kTooManyFiles = 11,
    kBadFormat = 23,
    kBadDevice = 37,
    kOtherError = 42,
    kAlreadyExists = -98,
    kBadChecksum = -508,
};

struct CodeOfError {
    std::int32_t error;
    std::int32_t code;
};

constexpr CodeOfError kCodes[] = {
    {ERROR_SUCCESS, kSuccess},
    {ERROR_FILE_NOT_FOUND, kNotFound},
    {ERROR_PATH_NOT_FOUND, kNotFound},
    {ERROR_INVALID_DRIVE, kNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, kTooManyFiles},
    {ERROR_ACCESS_DENIED, E_ACCESSDENIED},
    {ERROR_INVALID_HANDLE, kBadArgument},
    {ERROR_INVALID_PARAMETER, kBadArgument},
    {ERROR_NOT_ENOUGH_MEMORY, kNoMemory},
    {ERROR_OUTOFMEMORY, kNoMemory},
    {ERROR_BAD_FORMAT, kBadFormat},
    {ERROR_CURRENT_DIRECTORY, kInUse},
    {ERROR_WRITE_PROTECT, kInUse},
    {ERROR_SHARING_VIOLATION, kInUse},
    {ERROR_LOCK_VIOLATION, kInUse},
    {ERROR_BAD_UNIT, kBadDevice},
    {ERROR_CRC, kBadChecksum},
    {ERROR_HANDLE_EOF, kEndOfFile},
    {ERROR_HANDLE_DISK_FULL, kDiskFull},
    {ERROR_FILE_EXISTS, kAlreadyExists},
};

/// The first line of the system's text, without the full stop that ends it.
std::string systemMessage(std::int32_t error)
{
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    Unique<wchar_t*, LocalFree> buffer;
    if (!FormatMessageW(kFlags, nullptr, error, 0, reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr))
        return kUnknownError;

    // Cut before narrowing: in an East Asian code page the full stop takes two bytes.
    std::wstring_view text = buffer.get();
    if (const std::size_t lineEnd = text.find(L'\r'); lineEnd != text.npos)
        text = text.substr(0, lineEnd == 0 ? 0 : lineEnd - 1);
    return narrow(text, CP_ACP);
}

} // namespace

OSException::OSException(SourceLocation where) : OSException(where, kUnknownError, 0) {}

OSException::OSException(SourceLocation where, const char* message, std::int32_t error)
    : Exception(where), m_message(message), m_error(error)
{}

std::int32_t OSException::code() const noexcept
{
    return kOtherError;
}

WinError::WinError(SourceLocation where, std::int32_t error) : OSException(where, systemMessage(error).c_str(), error)
{}

std::int32_t WinError::code() const noexcept
{
    const auto* row = std::ranges::find(kCodes, osError(), &CodeOfError::error);
    return row != std::end(kCodes) ? row->code : OSException::code();
}

} // namespace vl::tolk::osdep
