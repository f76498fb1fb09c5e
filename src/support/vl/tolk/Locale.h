#pragma once

#include <locale>

namespace vl::tolk {

/// The user's default locale, or the "C" locale where that cannot be had.
const std::locale& GetProcessLocale() noexcept;

} // namespace vl::tolk
