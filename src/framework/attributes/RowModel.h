#pragma once

#include "framework/attributes/ReportList.h"
#include "framework/item/ItemUI.h"
#include "support/Guids.h"

#include <map>
#include <set>
#include <unordered_map>

class RowCells;

/// Keeps the lines of an attribute view's list in step with the rows that the owning item describes.
/// A cell that cannot be read stays empty, and the others are still shown. It belongs to the window's thread; only
/// FindRowOfLine and objectOfLine may be called while another of its operations is under way.
class RowModel {
public:
    RowModel(CovItemUI& owner, const ReportList& list) noexcept : m_owner(owner), m_list(list) {}

    void InsertColumns();
    /// Starts afresh with the rows that the item describes now.
    void RebuildRows();
    void OnItemAttributeChange(const GUID& object, std::span<const DWORD> attributes);
    /// Says whether rows went with the object; their lines stay until the next RebuildRows.
    bool OnRemoveItem(const GUID& object) noexcept;

    /// A copy, since rows come and go whenever messages are pumped.
    std::optional<OvkAttributeRow> FindRowOfLine(int line) const;
    /// GUID_NULL for a line without row.
    GUID objectOfLine(int line) const;

private:
    using RowNumber = std::size_t;

    static constexpr LPARAM kFirstLineKey = 100;

    /// The adjacent lines that one of the item's row groups fills. Their keys are consecutive.
    struct Group {
        std::vector<RowNumber> rows; ///< the first owns the lines
        int firstLine = 0;           ///< kept up to date, so that the list never has to be searched
        int lineCount = 0;
        LPARAM lineKey = 0;
    };

    struct Record {
        OvkAttributeRow row;
        std::size_t group = 0;
        int depth = 0;      ///< 0 for the item's own rows, which span their group; an expanded row has one line
        int lineOffset = 0; ///< within the group
        std::vector<RowNumber> expansion{};
    };

    void ClearRows() noexcept;
    void SetRows(std::vector<OvkAttributeRowGroup> groups);
    void AddRows(OvkAttributeRowGroup rows);
    RowNumber addRow(Record record);
    void dropRow(RowNumber number) noexcept;
    void dropExpansion(Record& record) noexcept;
    void WatchRow(RowNumber number, const OvkAttributeRow& row);
    void unwatchRow(RowNumber number, const OvkAttributeRow& row) noexcept;

    void RefreshRow(RowNumber number);
    void refreshShownGroup(std::size_t index);
    void refreshGroup(std::size_t index);
    void SyncArrayRows(std::size_t index, int lineCount);
    void ForgetLineRows(const Group& group) noexcept;

    /// Says whether the row was expanded.
    bool UpdateRowItems(RowNumber number);
    bool UpdateRowItems(RowNumber number, RowCells& cells);
    void expand(RowNumber number, RowCells& cells);
    void expandLine(Record& parent, const OvkAttributeRow& pattern, int lineOffset, IovsObject* object);
    int lineCountOf(const Record& record) const noexcept;
    void writeCell(const Group& group, int lineOffset, ULONG column, const std::string& text, int image) noexcept;
    std::optional<int> GetVisibleColumnIndex(ULONG column) const noexcept;

    CovItemUI& m_owner;
    const ReportList& m_list;
    std::vector<OvkAttributeColumn> m_columns;
    std::vector<Group> m_groups;
    std::unordered_map<RowNumber, Record> m_rows;
    std::unordered_map<LPARAM, RowNumber> m_lines; ///< by line key
    std::unordered_map<GUID, std::map<DWORD, std::set<RowNumber>>, GuidHash> m_watches;
    RowNumber m_nextRowNumber = 1;
    LPARAM m_nextLineKey = kFirstLineKey;
};
