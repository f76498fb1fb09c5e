/*
 * Offers the icon cache through its interface alone, hiding the class.
 */
#pragma once

#include "sdk/explorer/Host.h"
#include "support/com/ComPtr.h"

namespace standin {

CvlComPtr<IovIconCache> createIconCache();

} // namespace standin
