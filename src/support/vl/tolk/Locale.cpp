#include "support/vl/tolk/Locale.h"

#include "support/Boundary.h"

namespace vl::tolk {

const std::locale& GetProcessLocale() noexcept
{
    static const std::locale locale = guarded(std::locale::classic(), [] { return std::locale(""); });
    return locale;
}

namespace {
[[maybe_unused]] const std::locale& g_createdAtLoad = GetProcessLocale();
} // namespace

} // namespace vl::tolk
