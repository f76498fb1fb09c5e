#pragma once

/// The name under which this module signs a status or an exception.
inline constexpr char kStatusComponent[] = "vltkfuiu";
