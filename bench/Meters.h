#pragma once

#include <functional>

namespace bench {

double secondsFor(const std::function<void()>& work);

/// The median of several results of `numerator` over that of `denominator`. The two take turns, so that whatever else
/// the machine is doing slows both.
double ratioOfMedians(const std::function<double()>& numerator, const std::function<double()>& denominator);

/// The size of the live blocks in all the heaps of the process: the C runtime's, and the one that task memory is in.
double heapBytes();

} // namespace bench
