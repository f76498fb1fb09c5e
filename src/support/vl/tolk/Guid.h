#pragma once

#include "support/Guids.h"
#include "support/vl/tolk/Exception.h"

namespace vl::tolk {

struct Guid : GUID {
    Guid(const GUID& guid) noexcept : GUID(guid) {}

    /// Replaces `text` with the registry form.
    static void ToString(const GUID& guid, WString& text) { text = GUIDToString(guid).c_str(); }
};

namespace osdep {

inline GUID MakeGUID()
{
    constexpr SourceLocation kAtCreation{R"(vl\tolk\osdep\MakeGUID)", 31};
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        throw exception::InitializationFailure(kAtCreation);
    return guid;
}

} // namespace osdep

/// A new GUID. Throws InitializationFailure.
inline Guid MakeGUID()
{
    return osdep::MakeGUID();
}

} // namespace vl::tolk
