#include "framework/attributes/RowModel.h"

#include "framework/attributes/RowCells.h"
#include "framework/attributes/RowItems.h"
#include "framework/provider/Resources.h"
#include "sdk/explorer/Resources.h"

#include <algorithm>

namespace {

constexpr int kDefaultColumnWidth = 200;
/// References may lead in a circle. A row this deep is shown as a cell, whatever it refers to.
constexpr int kDeepestExpansion = 8;

} // namespace

void RowModel::InsertColumns()
{
    if (m_columns.empty())
        m_owner.GetAttributeColumns(m_columns);
    if (m_columns.empty()) {
        for (const int title : {kExplorerTextNameColumn, kExplorerTextValueColumn, kExplorerTextDescriptionColumn})
            m_columns.push_back({.width = kDefaultColumnWidth, .titleId = title});
    }

    int index = 0;
    for (const OvkAttributeColumn& column : m_columns) {
        if (!column.shown)
            continue;
        const auto loadTitle = [&] { return narrow(loadResourceText(column.titleId, m_owner.provider().get())); };
        m_list.insertColumn(index++, guarded(std::string(), loadTitle), column.width);
    }
}

void RowModel::RebuildRows()
{
    const ReportList::RedrawPause pause(m_list);
    m_list.deleteAllLines();
    ClearRows();

    std::vector<OvkAttributeRowGroup> groups;
    m_owner.GetAttributeRows(groups);
    SetRows(std::move(groups));
}

void RowModel::OnItemAttributeChange(const GUID& object, std::span<const DWORD> attributes)
{
    const auto watched = m_watches.find(object);
    if (watched == m_watches.end())
        return;

    // Refreshing a row changes the watches.
    std::set<RowNumber> stale;
    for (const DWORD attribute : attributes) {
        if (const auto rows = watched->second.find(attribute); rows != watched->second.end())
            stale.insert(rows->second.begin(), rows->second.end());
    }
    for (const RowNumber number : stale)
        guarded([&] { RefreshRow(number); });
}

bool RowModel::OnRemoveItem(const GUID& object) noexcept
{
    const auto watched = m_watches.extract(object);
    if (!watched)
        return false;
    for (const auto& [attribute, rows] : watched.mapped()) {
        for (const RowNumber number : rows)
            dropRow(number);
    }
    return true;
}

std::optional<OvkAttributeRow> RowModel::FindRowOfLine(int line) const
{
    const auto key = m_list.keyOf(line);
    const auto number = key ? m_lines.find(*key) : m_lines.end();
    const auto record = number != m_lines.end() ? m_rows.find(number->second) : m_rows.end();
    return record != m_rows.end() ? std::optional(record->second.row) : std::nullopt;
}

GUID RowModel::objectOfLine(int line) const
{
    const auto row = FindRowOfLine(line);
    return row ? row->objectId : GUID{};
}

void RowModel::ClearRows() noexcept
{
    m_groups.clear();
    m_rows.clear();
    m_lines.clear();
    m_watches.clear();
    m_nextLineKey = kFirstLineKey;
}

void RowModel::SetRows(std::vector<OvkAttributeRowGroup> groups)
{
    m_list.reserveLines(std::ssize(groups));
    for (OvkAttributeRowGroup& rows : groups)
        guarded([&] { AddRows(std::move(rows)); });
}

void RowModel::AddRows(OvkAttributeRowGroup rows)
{
    const auto lineOwner = std::ranges::find(rows, 0UL, &OvkAttributeRow::column);
    if (lineOwner == rows.end())
        return;
    std::rotate(rows.begin(), lineOwner, lineOwner + 1);

    const std::size_t index = m_groups.size();
    Group& group = m_groups.emplace_back();
    group.firstLine = m_list.lineCount();
    for (OvkAttributeRow& row : rows)
        group.rows.push_back(addRow({.row = std::move(row), .group = index}));
    refreshGroup(index);
}

RowModel::RowNumber RowModel::addRow(Record record)
{
    const RowNumber number = m_nextRowNumber++;
    WatchRow(number, m_rows.emplace(number, std::move(record)).first->second.row);
    return number;
}

void RowModel::dropRow(RowNumber number) noexcept
{
    if (const auto dropped = m_rows.extract(number)) {
        dropExpansion(dropped.mapped());
        unwatchRow(number, dropped.mapped().row);
    }
}

void RowModel::dropExpansion(Record& record) noexcept
{
    for (const RowNumber number : std::exchange(record.expansion, {}))
        dropRow(number);
}

void RowModel::WatchRow(RowNumber number, const OvkAttributeRow& row)
{
    for (const DWORD attribute : row.attributeIds)
        m_watches[row.objectId][attribute].insert(number);
}

void RowModel::unwatchRow(RowNumber number, const OvkAttributeRow& row) noexcept
{
    const auto watched = m_watches.find(row.objectId);
    if (watched == m_watches.end())
        return;
    for (auto& [attribute, rows] : watched->second)
        rows.erase(number);
    std::erase_if(watched->second, [](const auto& entry) { return entry.second.empty(); });
    if (watched->second.empty())
        m_watches.erase(watched);
}

void RowModel::RefreshRow(RowNumber number)
{
    const auto found = m_rows.find(number);
    if (found == m_rows.end())
        return;

    // Of the item's own rows, the first of a group decides what the others mean.
    if (const Record& record = found->second; record.depth == 0)
        refreshShownGroup(record.group);
    else
        UpdateRowItems(number);
}

/// The lines stay where they are while the objects move through them. The selection must not pass to an object that
/// the user never chose, or the next Delete would take it.
void RowModel::refreshShownGroup(std::size_t index)
{
    std::set<GUID, GuidLess> chosen;
    for (const int line : m_list.selectedLines())
        chosen.insert(objectOfLine(line));

    const ReportList::RedrawPause pause(m_list);
    refreshGroup(index);
    for (const int line : m_list.selectedLines()) {
        if (!chosen.contains(objectOfLine(line)))
            m_list.deselect(line);
    }
}

void RowModel::refreshGroup(std::size_t index)
{
    const std::vector<RowNumber>& rows = m_groups[index].rows;
    const auto lineOwner = m_rows.find(rows.front());
    if (lineOwner == m_rows.end())
        return;

    RowCells cells(m_owner, lineOwner->second.row);
    SyncArrayRows(index, cells.GetValueCount());
    // The further rows of an expanded group are only patterns for the rows of each line.
    if (UpdateRowItems(rows.front(), cells))
        return;
    for (const RowNumber number : std::span(rows).subspan(1))
        UpdateRowItems(number);
}

void RowModel::SyncArrayRows(std::size_t index, int lineCount)
{
    Group& group = m_groups[index];
    ForgetLineRows(group);

    const ScopeExit moveLaterGroups([&, oldCount = group.lineCount] {
        for (Group& later : std::span(m_groups).subspan(index + 1))
            later.firstLine += group.lineCount - oldCount;
    });
    while (group.lineCount > lineCount)
        m_list.deleteLine(group.firstLine + --group.lineCount);

    group.lineKey = m_nextLineKey;
    for (int offset = 0; offset < group.lineCount; ++offset)
        m_list.SetLineKey(group.firstLine + offset, m_nextLineKey++);

    if (group.lineCount == 0 && lineCount > 1)
        m_list.reserveLines(m_list.lineCount() + lineCount);
    for (; group.lineCount < lineCount; ++group.lineCount)
        m_list.insertLine(group.firstLine + group.lineCount, m_nextLineKey++);
}

void RowModel::ForgetLineRows(const Group& group) noexcept
{
    for (int offset = 0; offset < group.lineCount; ++offset)
        m_lines.erase(group.lineKey + offset);
}

bool RowModel::UpdateRowItems(RowNumber number)
{
    const auto found = m_rows.find(number);
    if (found == m_rows.end())
        return false;
    RowCells cells(m_owner, found->second.row);
    return UpdateRowItems(number, cells);
}

bool RowModel::UpdateRowItems(RowNumber number, RowCells& cells)
{
    Record& record = m_rows.at(number);
    dropExpansion(record);
    const int lineCount = lineCountOf(record);
    if (lineCount == 0)
        return false;

    const Group& group = m_groups[record.group];
    const ULONG column = record.row.column;
    const bool expands =
        column == 0 && record.depth < kDeepestExpansion && guarded(false, [&] { return cells.IsExpandable(); });
    if (expands) {
        expand(number, cells);
    } else if (GetVisibleColumnIndex(column)) {
        for (int element = 0; element < lineCount; ++element) {
            const std::string text = guarded(std::string(), [&] { return cells.GetCellText(element); });
            const int image = column == 0 ? guarded(kNoImage, [&] { return cells.GetCellImage(element); }) : kNoImage;
            writeCell(group, record.lineOffset + element, column, text, image);
        }
    }

    // The lines of an expanded group stand for the objects that it refers to, never for the one that refers.
    if (!expands || record.depth > 0)
        m_lines[group.lineKey + record.lineOffset] = number;
    return expands;
}

void RowModel::expand(RowNumber number, RowCells& cells)
{
    Record& parent = m_rows.at(number);
    const Group& group = m_groups[parent.group];
    const auto patterns = parent.depth == 0 ? std::span(group.rows) : std::span<const RowNumber>(&number, 1);

    auto objects = guarded(StoreObjects(), [&] { return cells.references(); });
    objects.resize(lineCountOf(parent));

    int lineOffset = parent.lineOffset;
    for (const auto& object : objects) {
        for (const RowNumber pattern : patterns) {
            if (const auto found = m_rows.find(pattern); found != m_rows.end())
                expandLine(parent, found->second.row, lineOffset, object.get());
        }
        ++lineOffset;
    }
}

void RowModel::expandLine(Record& parent, const OvkAttributeRow& pattern, int lineOffset, IovsObject* object)
{
    const auto showObject = [&] {
        Record record{.row = pattern, .group = parent.group, .depth = parent.depth + 1, .lineOffset = lineOffset};
        pointRowAt(record.row, *object);
        record.row.elementIndex = 0;
        if (auto& attributes = record.row.attributeIds; !attributes.empty() && attributes.front() == kAttrChildren)
            attributes.front() = kAttrName;
        UpdateRowItems(parent.expansion.emplace_back(addRow(std::move(record))));
    };
    // The line must not go on showing the object that it had before.
    if (!object || FAILED(guarded(showObject)))
        writeCell(m_groups[parent.group], lineOffset, pattern.column, {}, kNoImage);
}

int RowModel::lineCountOf(const Record& record) const noexcept
{
    return record.depth == 0 ? m_groups[record.group].lineCount : 1;
}

void RowModel::writeCell(const Group& group, int lineOffset, ULONG column, const std::string& text, int image) noexcept
{
    if (const auto visible = GetVisibleColumnIndex(column))
        m_list.setCell(group.firstLine + lineOffset, *visible, text, image);
}

std::optional<int> RowModel::GetVisibleColumnIndex(ULONG column) const noexcept
{
    if (column >= m_columns.size() || !m_columns[column].shown)
        return std::nullopt;
    return std::ranges::count(std::span(m_columns).first(column), true, &OvkAttributeColumn::shown);
}
