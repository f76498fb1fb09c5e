#pragma once

// Each of these reads an enumerator, which may be null, to its end and appends what it gives to a list. The result
// is the answer that ended the reading: S_FALSE, or the enumerator's failure.

#include "support/sysapicpp/Framework.h"

namespace sysapicpp {

HRESULT readAll(IovSysEnumPropertyTag* enumerator, std::vector<ULONG>& tags);
HRESULT readAll(IovSysEnumString* enumerator, Texts& texts);
HRESULT readAll(IovSysEnumObject* enumerator, Objects& objects);

} // namespace sysapicpp
