#pragma once

#include "sdk/explorer/View.h"
#include "support/com/ComPtr.h"

#include <string_view>

namespace standin {

/// A view that the explorer draws itself. This one shows its caption.
CvlComPtr<IovItemView3> createExplorerView(const GUID& viewId, std::wstring_view caption, HICON icon, DWORD orderWord);

} // namespace standin
