#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessik {

inline constexpr std::int32_t kStatusValueTooLarge = -52005;
inline constexpr std::int32_t kStatusBufferTooSmall = -52019;
inline constexpr std::int32_t kStatusConversionFailed = -200811;

/// A code (0 success, negative an error, positive a warning) and where it was set.
struct StatusRecord {
    std::uint32_t size = sizeof(StatusRecord); ///< an owner that declares less gets the code alone
    std::int32_t code = 0;
    char component[10]{};
    char file[101]{};
    std::uint32_t line = 0;
    std::uint32_t clearedWord = 0;
    std::uint32_t ownersWords[9]{};
};
static_assert(sizeof(StatusRecord) == 164 && offsetof(StatusRecord, component) == 8 &&
              offsetof(StatusRecord, file) == 18 && offsetof(StatusRecord, line) == 120 &&
              offsetof(StatusRecord, clearedWord) == 124);

/// An error replaces success or a warning, a warning only success. Says whether `held` changed.
bool mergeCode(std::int32_t& held, std::int32_t code) noexcept;

/// Merges `code` into the record and says whether that changed it.
bool setStatus(StatusRecord& record, std::int32_t code, const char* component, const char* file,
               std::uint32_t line) noexcept;

} // namespace Tessik
