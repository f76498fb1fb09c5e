#pragma once

// The whole tree as text. Both are UTF-8.

#include "standins/explorer/Outline.h"

namespace explorer {

/// The menu bar, then every item with all that it offers.
std::string listingOf(const Outline& outline);

/// The technical-support report, as an HTML page.
std::string reportOf(const Outline& outline);

} // namespace explorer
