/*
 * Writes what the outline offers as text, in two forms. Both walk the tree and append one item at
 * a time: listingOf spells out the same Commands that the window shows, and reportOf lets each
 * item write its part into a shared writer. Building the listing also checks the module, since
 * failed answers and missing names are reported on the way, but no command is run.
 */
#include "standins/explorer/Documents.h"

#include "standins/explorer/Commands.h"
#include "standins/host/ReportWriter.h"

using namespace standin;

namespace explorer {
namespace {

constexpr int kIndent = 4;
constexpr DWORD kSystemHeading = 1;
constexpr DWORD kItemHeading = 2;

/// "Open; Print (disabled) | Help [Contents; About]", where the bar is a separator.
std::wstring spell(const Commands& commands)
{
    std::wstring text;
    for (const wchar_t* joint = L""; const Command& command : commands) {
        if (command.isSeparator()) {
            joint = L" | ";
            continue;
        }
        // The joint is what goes before the next entry: nothing at first, then a semicolon, or a
        // bar after a separator. The exchange uses it and sets it back to the semicolon.
        text += std::exchange(joint, L"; ") + command.plainText();
        if (!command.enabled)
            text += L" (disabled)";
        if (!command.submenu.empty())
            text += L" [" + spell(command.submenu) + L']';
    }
    return text;
}

Commands titlesOf(const std::vector<CvlComPtr<IovItemView3>>& views)
{
    Commands titles;
    for (const auto& view : views) {
        const std::wstring title = nameOf(view.get());
        if (title.empty())
            complain("a view has no title");
        // Wrapped as a Command so that spell can join the titles. An empty one would read as a
        // separator there, and has been complained about above.
        titles.push_back({.text = title});
    }
    return titles;
}

} // namespace

std::string listingOf(const Outline& outline)
{
    std::wstring text = L"Menu bar\n";
    const auto addDetail = [&](int depth, const std::wstring& label, const Commands& commands) {
        // Details stand half a step deeper than their item: 2 spaces at depth 0, 6 at depth 1.
        // Empty lists leave no line.
        if (!commands.empty())
            text += std::wstring(depth * kIndent + kIndent / 2, L' ') + label + L": " + spell(commands) + L'\n';
    };
    for (const Command& menu : moduleMenusOf(outline))
        addDetail(0, menu.plainText(), menu.submenu);

    outline.walk([&](const Place& place, int depth) {
        const std::wstring name = outline.nameOf(place);
        // Everything in the store is the module's to show.
        if (const bool stored = model()->findObject(place.id); stored)
            outline.check(outline.itemOf(place) && !name.empty() ? S_OK : E_FAIL, "item", place);

        text += (depth == 0 ? L"\n" : L"") + std::wstring(depth * kIndent, L' ') + L"* " + name + L'\n';
        addDetail(depth, L"Context menu", contextMenuOf(outline, place));
        addDetail(depth, L"Toolbar", toolbarOf(outline, place));
        addDetail(depth, L"Views", titlesOf(outline.viewsOf(place)));
        // No callback is needed, as spell reads only texts, states and submenus.
        addDetail(depth, L"Create new", createNewListOf(outline, place, nullptr));
    });
    return narrow(text, CP_UTF8);
}

std::string reportOf(const Outline& outline)
{
    const auto writer = ReportWriter::create();
    outline.walk([&](const Place& place, int) {
        // The node that groups the remote systems gets no heading. Returning skips this one place
        // and does not tell the walk to stop.
        if (place.id == kRemoteSystems)
            return;
        writer->WriteHeading(outline.nameOf(place).c_str(), place.id == kSystem ? kSystemHeading : kItemHeading);
        // An item without a report, or one whose driver does not answer, is only named.
        if (const CvlComPtr<IovReportable> reportable{outline.itemOf(place)})
            reportable->WriteReport(place.machine.c_str(), 0, 0, writer.get());
    });
    return writer->page(L"Technical-Support Report");
}

} // namespace explorer
