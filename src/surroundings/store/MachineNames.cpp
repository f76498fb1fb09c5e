#include "surroundings/store/MachineNames.h"

#include "framework/moniker/Monikers.h"
#include "support/com/TaskMemory.h"
#include "surroundings/Cut.h"
#include "surroundings/driver/Status.h"
#include "surroundings/store/StoreRefs.h"

#include <algorithm>
#include <cwctype>
#include <optional>

namespace {

constexpr std::wstring_view kLocalhost = L"localhost";
constexpr std::wstring_view kRealTimeSeparator = L"::";
constexpr int kAddressPieces = 4;
constexpr std::size_t kLongestPiece = 9;
constexpr unsigned kLargestPiece = 255;

bool isDigit(wchar_t c) noexcept
{
    return c >= L'0' && c <= L'9';
}

/// Only the digits at its start count, and a piece without any is 0.
bool isAddressPiece(std::wstring_view piece) noexcept
{
    if (piece.size() > kLongestPiece)
        return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < piece.size() && isDigit(piece[i]); ++i)
        value = value * 10 + (piece[i] - L'0');
    return value <= kLargestPiece;
}

std::optional<std::wstring_view> addressOf(std::wstring_view target) noexcept
{
    if (target.empty() || !isDigit(target.front()))
        return std::nullopt;

    const std::wstring_view address = beforeFirst(target, L":");
    std::size_t start = 0;
    for (int i = 0; i < kAddressPieces; ++i) {
        if (start > address.size())
            return std::nullopt;
        const std::wstring_view piece = beforeFirst(address.substr(start), L".");
        if (!isAddressPiece(piece))
            return std::nullopt;
        start += piece.size() + 1;
    }
    return address;
}

/// Empty for a target that has none; nothing when the marker does not follow the address.
std::optional<std::wstring_view> realTimePartOf(std::wstring_view target) noexcept
{
    const std::size_t marker = target.find(kRealTimeMarker);
    if (marker == std::wstring_view::npos)
        return std::wstring_view();
    if (marker != target.find(L':'))
        return std::nullopt;
    const std::size_t end = target.find(L':', marker + kRealTimeMarker.size());
    return target.substr(0, end).substr(marker + kRealTimeSeparator.size());
}

std::optional<std::wstring> joinedNameOf(std::wstring_view target)
{
    const auto address = addressOf(target);
    const auto realTimePart = realTimePartOf(target);
    if (!address || !realTimePart)
        return std::nullopt;

    std::wstring name(*address);
    if (!realTimePart->empty())
        name.append(kRealTimeSeparator).append(*realTimePart);
    return name;
}

HRESULT checkArguments(const wchar_t* target, wchar_t** result) noexcept
{
    if (result)
        *result = nullptr;
    if (!target || !result)
        return E_POINTER;
    return *target ? S_OK : E_INVALIDARG;
}

HRESULT handOutPart(std::optional<std::wstring_view> part, wchar_t** result) noexcept
{
    if (!part)
        return E_FAIL;
    return guarded([&] {
        *result = copyToTaskMemory(std::wstring(*part)).release();
        return part->empty() ? S_FALSE : S_OK;
    });
}

} // namespace

std::wstring upperCase(std::wstring_view text)
{
    std::wstring upper(text);
    std::ranges::transform(upper, upper.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
    return upper;
}

std::wstring getTargetOrLocalhost(std::wstring_view target)
{
    return std::wstring(target.empty() ? kLocalhost : target);
}

namespace nStorageUtils {

HRESULT parseIPAddress(const wchar_t* target, wchar_t** address) noexcept
{
    const HRESULT checked = checkArguments(target, address);
    return FAILED(checked) ? checked : handOutPart(addressOf(target), address);
}

HRESULT parseRTPart(const wchar_t* target, wchar_t** realTimePart) noexcept
{
    const HRESULT checked = checkArguments(target, realTimePart);
    return FAILED(checked) ? checked : handOutPart(realTimePartOf(target), realTimePart);
}

HRESULT joinTargetName(const wchar_t* target, wchar_t** name) noexcept
{
    if (!name)
        return E_POINTER;
    *name = nullptr;
    return guarded([&] { return handOutPart(joinedNameOf(orEmpty(target)), name); });
}

std::wstring normalizeMachineName(const std::wstring& name, tStatus2& status)
{
    if (upperCase(name) == upperCase(kLocalhost))
        return {};

    const auto joined = joinedNameOf(name);
    if (!joined) {
        setStatus(status, E_FAIL);
        return {};
    }
    return *joined == kLoopbackAddress ? std::wstring() : upperCase(*joined);
}

std::wstring getNormalizedMachineName(IovsStorage* storage, tStatus2& status)
{
    return normalizeMachineName(getMachineName(tOvsStorageRef(storage), status), status);
}

} // namespace nStorageUtils
