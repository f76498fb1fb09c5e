#include "surroundings/driver/Report.h"

#include "support/Text.h"
#include "support/com/ComPtr.h"

#include <algorithm>
#include <array>
#include <string>

using nVLDPAI100::tReportItem;
using nVLDPAI100::tReportSpec;

namespace {

constexpr DWORD kHeadingLevel = 3;
constexpr DWORD kTableColumns = 2;
constexpr std::int32_t kEnglishAttributeNames = 0;

/// The values of these attributes are names of other objects in the report.
constexpr std::array<tAttributeID, 3> kLinkAttributes{6112, 4488, 6302};

/// Only the explorer knows what the two words mean.
struct CellFormat {
    DWORD firstWord;
    DWORD style;
    const wchar_t* width;
};

constexpr DWORD kBlank = 0;
constexpr DWORD kPlain = 1;
constexpr DWORD kHeader = 9;

constexpr CellFormat kNameHeader{0, kHeader, L"38%"};
constexpr CellFormat kValueHeader{2, kHeader, L"62%"};
constexpr CellFormat kChannelValueHeader{0, kHeader, L"24%"};
constexpr CellFormat kName{0, kPlain, L"38%"};
constexpr CellFormat kValue{2, kPlain, L"62%"};
constexpr CellFormat kChannelName{3, kPlain, L"100%"};
constexpr CellFormat kChannelIndent{0, kBlank, L"38%"};
constexpr CellFormat kChannelValue{0, kPlain, L"24%"};

const wchar_t* headingOf(tStorageClass storageClass) noexcept
{
    switch (storageClass) {
    case kStorageChannel:
        return L"VL-Telvo Global Channel";
    case kStorageTask:
        return L"VL-Telvo Task";
    case kStorageScale:
        return L"VL-Telvo Scale";
    case kStorageRelayonCard:
        return L"RelayonCard";
    default:
        return L"";
    }
}

std::wstring anchorOf(const wchar_t* name)
{
    return std::wstring(L"_telvo_").append(orEmpty(name));
}

// From here on, an empty row or false means that the report cannot go on.

void addCell(IovReportRow& row, const CellFormat& format, const wchar_t* text)
{
    row.AddCell(format.firstWord, format.style, format.width, text);
}

struct Cell {
    CellFormat format;
    const wchar_t* text;
};

CvlComPtr<IovReportRow> addRow(IovReportTable& table, std::initializer_list<Cell> cells)
{
    CvlComPtr<IovReportRow> row;
    table.AddRow(0, row.put());
    if (row) {
        for (const Cell& cell : cells)
            addCell(*row, cell.format, cell.text);
    }
    return row;
}

bool addValue(IovReportRow& row, const CellFormat& format, const tReportItem& item, std::uint32_t property)
{
    if (std::ranges::count(kLinkAttributes, item.attributeIds[property]) != 0)
        return tTKFuiProviderUtils::writeReportLink(row, item.values[property], format.width);
    addCell(row, format, item.values[property]);
    return true;
}

bool writeProperties(IovReportTable& table, const tReportItem& item)
{
    if (!addRow(table, {{kNameHeader, L"Property"}, {kValueHeader, L"Value"}}))
        return false;
    for (std::uint32_t i = 0; i < item.count; ++i) {
        const auto row = addRow(table, {{kName, item.propertyNames[i]}});
        if (!row || !addValue(*row, kValue, item, i))
            return false;
    }
    return true;
}

bool writeGlobalChannel(IovReportTable& table, const tReportItem& channel)
{
    const auto row = addRow(table, {});
    if (!row || !tTKFuiProviderUtils::writeReportLink(*row, channel.name, kName.width))
        return false;
    addCell(*row, kValueHeader, L" (VL-Telvo Global Channel)\n");
    return true;
}

bool writeLocalChannel(IovReportTable& table, const tReportItem& channel)
{
    if (!addRow(table, {{kChannelName, channel.name}}))
        return false;
    for (std::uint32_t i = 0; i < channel.count; ++i) {
        const auto row = addRow(table, {{kChannelIndent, L""}, {kName, channel.propertyNames[i]}});
        if (!row || !addValue(*row, kChannelValue, channel, i))
            return false;
    }
    return true;
}

void writeChannels(IovReportTable& table, const tReportSpec& spec, tStatus2& status)
{
    const std::uint32_t count = spec.getNumChildren(status);
    if (count == 0 ||
        !addRow(table, {{kNameHeader, L"Channel"}, {kNameHeader, L"Property"}, {kChannelValueHeader, L"Value"}}))
        return;

    for (std::uint32_t i = 0; i < count; ++i) {
        tReportItem channel;
        spec.getChild(i, channel, status);
        // A global channel has a report of its own, so the task only names it.
        const auto write = channel.count == 0 ? writeGlobalChannel : writeLocalChannel;
        if (status.isError() || !write(table, channel))
            return;
    }
}

} // namespace

namespace tTKFuiProviderUtils {

void writeReport(const tReportSpec& spec, IovReportWriter& writer)
{
    tStatus2 status;
    tReportItem root;
    spec.getRoot(root, status);
    if (status.isError())
        return;

    writer.WriteAnchor(anchorOf(root.name).c_str());
    writer.WriteHeading(headingOf(root.storageClass), kHeadingLevel);
    CvlComPtr<IovReportTable> table;
    writer.CreateTable(kTableColumns, L"100%", table.put());
    if (table && writeProperties(*table, root))
        writeChannels(*table, spec, status);
}

bool writeReportLink(IovReportRow& row, const wchar_t* name, const wchar_t* width)
{
    CvlComPtr<IovReportCell> cell;
    row.AddCellObject(0, kPlain, width, cell.put());
    if (!cell)
        return false;
    cell->WriteLink((L'#' + anchorOf(name)).c_str(), name, 0);
    return true;
}

void writeObjectReport(const wchar_t* machine, const GUID& object, tStorageClass storageClass, IovReportWriter& writer,
                       tStatus2& status)
{
    const tReportSpec spec(machine, object, kEnglishAttributeNames, storageClass, status);
    if (!status.isError())
        writeReport(spec, writer);
}

} // namespace tTKFuiProviderUtils
