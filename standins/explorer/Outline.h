#pragma once

#include "standins/host/Host.h"
#include "standins/host/Menus.h"

namespace explorer {

// The two kinds of line that are the explorer's alone.
inline constexpr GUID kSystem = "{3C0E5D71-52B8-4E69-A1D4-7F20C96B8E01}"_guid;
inline constexpr GUID kRemoteSystems = "{3C0E5D71-52B8-4E69-A1D4-7F20C96B8E02}"_guid;

/// One line of the tree.
struct Place {
    std::wstring machine; ///< empty for the local system
    GUID id{};
    bool operator==(const Place&) const = default;
};

Place deviceFolderOf(const std::wstring& machine);
bool isOnline(const std::wstring& machine);

/// One of the explorer's own small icons, from Icons.h.
HICON ownIcon(int id);

/// What the tree holds and how it looks, for the window and the printed listing alike. It reads afresh on every call.
class Outline {
public:
    explicit Outline(standin::Host& host) : m_host(host) {}

    standin::Host& host() const { return m_host; }

    static std::vector<Place> roots();
    std::vector<Place> childrenOf(const Place& place) const;
    /// Visits every line from the top down.
    void walk(const std::function<void(const Place&, int depth)>& visit) const;

    /// The module's item; null where the explorer shows something by itself.
    CvlComPtr<IovItemUI5> itemOf(const Place& place) const;
    bool hasFlag(const Place& place, DWORD flag) const;
    std::wstring nameOf(const Place& place) const;
    /// A few words on what it is, or nothing.
    static std::wstring describe(const Place& place);
    /// With its overlay.
    HICON iconOf(const Place& place) const;
    /// In the order of their tabs.
    std::vector<CvlComPtr<IovItemView3>> viewsOf(const Place& place) const;

    /// Enters a failure of the module in the ledger, which decides the explorer's exit status.
    void check(HRESULT result, const char* what, const Place& place) const;

private:
    std::vector<GUID> contentsOf(const Place& place) const;

    standin::Host& m_host;
};

} // namespace explorer
