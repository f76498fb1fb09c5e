#pragma once

#include "tests/sweep/Trip.h"

/// Something that users do every day. `travel` prepares the trip, sets out, and checks the effect if all went well.
struct Road {
    const char* name;
    void (*travel)(Trip&);
};

std::span<const Road> roads();

inline void PrintTo(const Road& road, std::ostream* out)
{
    *out << road.name;
}
