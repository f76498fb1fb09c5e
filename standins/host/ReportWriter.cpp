/*
 * Collects a report as a tree of markup pieces and turns it into HTML on demand. The writer adds
 * anchors, headings and tables to a root node; tables, rows and cells are COM objects that each
 * share one node and add children to it. Nothing is closed when such an object is released, since
 * end tags are written only when the tree is rendered. Caller's text is escaped on its way into a
 * node.
 */
#include "standins/host/ReportWriter.h"

#include "standins/model/Calls.h"
#include "standins/model/Ledger.h"
#include "support/com/TaskMemory.h"

namespace standin {

/// An element, which stays open to additions for as long as someone holds its table, row or cell.
struct ReportNode {
    // Finished markup, written out as it is, so text must be escaped before it gets here. A piece
    // of text is a node with a start and no end.
    std::wstring start;
    std::wstring end;
    std::vector<std::shared_ptr<ReportNode>> children;

    // The new node is shared between the tree and the caller, who can add to it later.
    std::shared_ptr<ReportNode> add(std::wstring childStart, std::wstring childEnd = {})
    {
        return children.emplace_back(
            std::make_shared<ReportNode>(ReportNode{std::move(childStart), std::move(childEnd), {}}));
    }

    void appendTo(std::wstring& html) const // NOLINT(misc-no-recursion): four levels at most
    {
        // Children go between start and end, so a link added to a cell late still lands inside
        // that cell, even if the table has gained rows since.
        html += start;
        for (const auto& child : children)
            child->appendTo(html);
        html += end;
    }
};

namespace {

constexpr DWORD kPlainStyle = 1;
constexpr DWORD kHeaderStyle = 9;

// Goes through the text once, so the ampersand of a replacement is not replaced again. Quotes are
// covered too, because the result also serves as an attribute value. Null gives an empty text.
std::wstring escaped(const wchar_t* text)
{
    std::wstring html;
    for (const wchar_t c : orEmpty(text)) {
        switch (c) {
        case L'&':
            html += L"&amp;";
            break;
        case L'<':
            html += L"&lt;";
            break;
        case L'>':
            html += L"&gt;";
            break;
        case L'"':
            html += L"&quot;";
            break;
        case L'\n':
            html += L"<br>";
            break;
        default:
            html += c;
        }
    }
    return html;
}

// Expects a value that is already escaped. The leading space lets calls be chained straight after
// a tag name.
std::wstring attribute(const wchar_t* name, const std::wstring& html)
{
    return std::wstring(L" ") + name + L"=\"" + html + L'"';
}

template <class Interface>
class Part : public CVLComObjectRoot, public Interface {
public:
    static auto GetInterfaceMap() { return CVLComInterfaceMap<Interface>(); }
    explicit Part(std::shared_ptr<ReportNode> node) : m_node(std::move(node)) {}

protected:
    ReportNode& node() const { return *m_node; }

private:
    // Shared ownership lets a table, row or cell be written to even after the writer itself has
    // been released.
    const std::shared_ptr<ReportNode> m_node;
    const Open m_open{"report table, row or cell"};
};

// The node is already in the tree when it comes here, so the element stays in the report however
// soon the caller releases the object.
template <class Object, class Interface>
HRESULT handOutPart(std::shared_ptr<ReportNode> node, Interface** result)
{
    return handOut(CVLComObject<Object>::CreateAddRefed(std::move(node)), result);
}

class Cell : public Part<IovReportCell> {
public:
    using Part::Part;

    STDMETHODIMP WriteLink(const wchar_t* target, const wchar_t* text, OvkWord) noexcept override
    {
        return serve("IovReportCell::WriteLink",
                     [&] { node().add(L"<a" + attribute(L"href", escaped(target)) + L'>' + escaped(text) + L"</a>"); });
    }
};

class Row : public Part<IovReportRow> {
public:
    using Part::Part;

    STDMETHODIMP AddCell(DWORD span, DWORD style, const wchar_t* width, const wchar_t* text) noexcept override
    {
        // The same cell as in AddCellObject, but filled with its text at once and not handed out.
        return serve("IovReportRow::AddCell", [&] { addCell(span, style, width)->add(escaped(text)); });
    }

    STDMETHODIMP AddCellObject(DWORD span, DWORD style, const wchar_t* width, IovReportCell** cell) noexcept override
    {
        return serve("IovReportRow::AddCellObject",
                     [&] { return handOutPart<Cell>(addCell(span, style, width), cell); });
    }

private:
    std::shared_ptr<ReportNode> addCell(DWORD span, DWORD style, const wchar_t* width)
    {
        const std::wstring tag = style == kHeaderStyle ? L"th" : L"td";
        std::wstring start = L'<' + tag;
        // Style 4 with span 2 gives a td with class style4 and colspan 2. Style 9 gives a th
        // without a class, and span 0 leaves the colspan out.
        if (style != kHeaderStyle && style != kPlainStyle)
            start += attribute(L"class", L"style" + std::to_wstring(style));
        if (span != 0)
            start += attribute(L"colspan", std::to_wstring(span));
        return node().add(start + attribute(L"width", escaped(width)) + L'>', L"</" + tag + L'>');
    }
};

class Table : public Part<IovReportTable> {
public:
    using Part::Part;

    STDMETHODIMP AddRow(OvkWord, IovReportRow** row) noexcept override
    {
        return serve("IovReportTable::AddRow", [&] { return handOutPart<Row>(node().add(L"<tr>", L"</tr>\n"), row); });
    }
};

} // namespace

// The root has neither start nor end, so rendering it gives just its children.
ReportWriter::ReportWriter() : m_body(std::make_shared<ReportNode>()) {}

CvlComPtr<ReportWriter> ReportWriter::create()
{
    return CVLComObject<ReportWriter>::CreateAddRefed();
}

std::wstring ReportWriter::html() const
{
    // Rendered afresh at each call, so it can be read while the report is still growing.
    std::wstring html;
    m_body->appendTo(html);
    return html;
}

std::string ReportWriter::page(const std::wstring& title) const
{
    // The code page has to match the charset that the head declares.
    return narrow(L"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped(title.c_str()) +
                      L"</title>\n<style>body { font-family: sans-serif } th { text-align: left; background: #ddd }"
                      L"</style>\n</head>\n<body>\n" +
                      html() + L"</body>\n</html>\n",
                  CP_UTF8);
}

STDMETHODIMP ReportWriter::WriteAnchor(const wchar_t* anchor) noexcept
{
    return serve("IovReportWriter::WriteAnchor",
                 [&] { m_body->add(L"<a" + attribute(L"name", escaped(anchor)) + L"></a>\n"); });
}

STDMETHODIMP ReportWriter::WriteHeading(const wchar_t* text, DWORD level) noexcept
{
    return serve("IovReportWriter::WriteHeading", [&] {
        // Level 2 makes an h2 element.
        const std::wstring tag = L'h' + std::to_wstring(level);
        m_body->add(L'<' + tag + L'>' + escaped(text) + L"</" + tag + L">\n");
    });
}

STDMETHODIMP ReportWriter::CreateTable(DWORD columns, const wchar_t* width, IovReportTable** table) noexcept
{
    return serve("IovReportWriter::CreateTable", [&] {
        const std::wstring start = L"<table" + attribute(L"data-columns", std::to_wstring(columns)) +
                                   attribute(L"width", escaped(width)) + L">\n";
        // The table joins the body now, so it keeps its place before whatever is written next,
        // even if its rows come later.
        return handOutPart<Table>(m_body->add(start, L"</table>\n"), table);
    });
}

} // namespace standin
