// Measures the built DLL with thousands of tasks, prints "name value" for each figure, and exits with 1 if one is over
// its limit. Times and bytes include the stand-ins' share of the work; nothing is subtracted.

#include "bench/Meters.h"
#include "bench/Scene.h"
#include "standins/broker/Panels.h"
#include "standins/host/Menus.h"
#include "standins/host/Program.h"
#include "standins/model/Calls.h"
#include "standins/sample/Sample.h"

#include <commctrl.h>

#include <cmath>
#include <cstdio>

using namespace standin;

namespace bench {
namespace {

/// Each measurement handles this many tasks, going over a smaller folder several times. A short one would slip between
/// the interruptions that a long one suffers.
constexpr int kTasksPerMeasurement = 10'000;

/// Seconds per task. `pass` handles each task of the scene once and says how long that took.
double secondsPerTask(const Scene& scene, const std::function<double()>& pass)
{
    // What happens only once, such as loading a library, would make the small folder look slow and hide a growth.
    pass();

    double seconds = 0;
    int handled = 0;
    for (; handled < kTasksPerMeasurement; handled += std::ssize(scene.tasks))
        seconds += pass();
    return seconds / handled;
}

double growth(double (*measure)(int taskCount), int large, int small)
{
    return ratioOfMedians([=] { return measure(large); }, [=] { return measure(small); });
}

void listFolder(Scene& scene, const GUID& folder, int childCount)
{
    require(std::ssize(childrenOf(scene.item(folder).get())) == childCount, "a folder lacks children");
}

/// The store is as large for small folders as for a large one. Most of a listing is the store's look-ups, and those
/// of a small store would all be answered from the processor's cache.
double secondsPerListedChild(int childCount)
{
    Scene scene(kTasksPerMeasurement);
    std::vector<GUID> folders;
    for (auto task = scene.tasks.begin(); task != scene.tasks.end(); task += childCount) {
        References children;
        for (const GUID& id : std::span(task, childCount))
            children.push_back({id});
        setAttribute(folders.emplace_back(addObject(kClassTaskFolder, L"Tasks")), kAttrChildren, children);
    }

    return secondsPerTask(scene, [&] {
        return secondsFor([&] {
            for (const GUID& folder : folders)
                listFolder(scene, folder, childCount);
        });
    });
}

/// All the items are live before the first is detached.
double secondsPerBoundItem(int taskCount)
{
    Scene scene(taskCount);
    return secondsPerTask(scene, [&] {
        return secondsFor([&] {
            for (const GUID& task : scene.tasks)
                scene.item(task);
            scene.host.dropItems();
        });
    });
}

/// Seconds per line that `fill` puts into an empty list. The main window stays hidden, as a new view is while it fills:
/// on the screen, every fill ends with a painting that takes as long as thousands of lines, and would hide them.
double secondsPerLine(const Scene& scene, HWND list, const std::function<void()>& fill)
{
    return secondsPerTask(scene, [&] {
        ListView_DeleteAllItems(list);
        const double seconds = secondsFor(fill);
        require(ListView_GetItemCount(list) == std::ssize(scene.tasks), "the list lacks lines");
        return seconds;
    });
}

ShownView showFolder(Scene& scene)
{
    return {scene.host, viewsOf(scene.item(scene.folder).get()).at(0)};
}

HWND listOf(const ShownView& view)
{
    return FindWindowExA(view.window(), nullptr, WC_LISTVIEWA, nullptr);
}

/// The view is filled by a refresh, which leaves out the making of its windows.
/// The tasks' items are live by then; making them is what secondsPerBoundItem measures.
double secondsPerViewLine(int taskCount)
{
    Scene scene(taskCount);
    const ShownView view = showFolder(scene);
    const UINT refresh = RegisterWindowMessageA("AttributeView Refresh Msg");
    return secondsPerLine(scene, listOf(view), [&] { SendMessageA(view.window(), refresh, 0, 0); });
}

struct Line {
    std::string text;
    int image = 0;
};

std::vector<Line> linesOf(HWND list)
{
    std::vector<Line> lines;
    for (int index = 0; index < ListView_GetItemCount(list); ++index) {
        char text[MAX_PATH] = "";
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        require(ListView_GetItem(list, &item) && *item.pszText && item.iImage >= 0, "a line lacks its name or icon");
        lines.push_back({item.pszText, item.iImage});
    }
    return lines;
}

/// A list control with the styles, column and images of `original`, and of the same size.
UniqueWindow showCopyOf(HWND original, HWND parent)
{
    UniqueWindow copy(CreateWindowExA(0, WC_LISTVIEWA, nullptr,
                                      GetWindowLongA(original, GWL_STYLE) | LVS_SHAREIMAGELISTS, 0, 0, 0, 0, parent,
                                      nullptr, nullptr, nullptr));
    ListView_SetExtendedListViewStyle(copy.get(), ListView_GetExtendedListViewStyle(original));
    ListView_SetImageList(copy.get(), ListView_GetImageList(original, LVSIL_SMALL), LVSIL_SMALL);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = ListView_GetColumnWidth(original, 0);
    ListView_InsertColumn(copy.get(), 0, &column);
    show(copy.get());
    return copy;
}

/// The least that a program can do to show the view's lines: one message for each, with its text and image at hand.
double secondsPerBareLine(int taskCount)
{
    Scene scene(taskCount);
    const ShownView view = showFolder(scene);
    std::vector<Line> lines = linesOf(listOf(view));
    const UniqueWindow list = showCopyOf(listOf(view), scene.host.mainWindow());

    return secondsPerLine(scene, list.get(), [&] {
        SendMessageA(list.get(), WM_SETREDRAW, FALSE, 0);
        ListView_SetItemCount(list.get(), lines.size());
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        for (Line& line : lines) {
            item.pszText = line.text.data();
            item.iImage = line.image;
            ListView_InsertItem(list.get(), &item);
            ++item.iItem;
        }
        SendMessageA(list.get(), WM_SETREDRAW, TRUE, 0);
    });
}

double nameReadsPerChild(int taskCount)
{
    Scene scene(taskCount);
    const int before = callCount("IovsObject::GetString");
    listFolder(scene, scene.folder, taskCount);
    return static_cast<double>(callCount("IovsObject::GetString") - before) / taskCount;
}

/// What the explorer asks of an item that it shows and offers the menu of, so that the item fills whatever it caches.
void useItem(IovItemUI5* item)
{
    nameOf(item);
    HICON icon = nullptr;
    item->GetIcon(kIconNormal, &icon);
    DWORD flags = 0;
    item->GetFlags(&flags);

    const Menu menu = popupMenuOf(item);
    require(!menu.empty(), "an item has no menu");
    for (const MenuItem& entry : menu)
        isEnabled(item, entry.command);
}

/// An upper bound: it includes the host's tree node, and the store's and the driver's side of what the item holds open.
double bytesPerItem(int taskCount)
{
    Scene scene(taskCount);
    const double before = heapBytes();
    for (const GUID& task : scene.tasks)
        useItem(scene.item(task).get());
    return (heapBytes() - before) / taskCount;
}

/// The cycles take the kinds of item in turn, and let every view paint itself.
double bytesLeaked(int cycles)
{
    constexpr int kWarmUpCycles = 50;
    Scene scene(0);
    ShowWindow(scene.host.mainWindow(), SW_SHOWNA);
    const Sample sample = addSample();
    const std::vector ids{scene.folder,  sample.task2, sample.usedChannel,     sample.usedScale,
                          sample.sensor, sample.bench, sample.simulatedChassis};

    const auto bytesAfter = [&](int count) {
        for (int cycle = 0; cycle < count; ++cycle) {
            const auto item = scene.item(ids[cycle % ids.size()]);
            useItem(item.get());
            for (const auto& view : viewsOf(item.get()))
                const ShownView shown(scene.host, view);
            scene.host.dropItems();
        }
        // The stand-ins keep a record of what they were told.
        scene.host.clearLog();
        resetPanels();
        return heapBytes();
    };
    const double before = bytesAfter(kWarmUpCycles);
    return bytesAfter(cycles) - before;
}

double viewOverBareList(int lines)
{
    return ratioOfMedians([=] { return secondsPerViewLine(lines); }, [=] { return secondsPerBareLine(lines); });
}

struct Figure {
    const char* name;
    double limit;
    double (*measure)();
};

constexpr Figure kFigures[] = {
    {"list_name_reads", 1, [] { return nameReadsPerChild(10'000); }},
    {"list_growth", 1.6, [] { return growth(secondsPerListedChild, 10'000, 1'000); }},
    {"bind_growth", 1.5, [] { return growth(secondsPerBoundItem, 10'000, 1'000); }},
    {"view_growth", 1.5, [] { return growth(secondsPerViewLine, 5'000, 500); }},
    {"view_vs_bare_list", 8, [] { return viewOverBareList(2'000); }},
    {"bytes_per_item", 2048, [] { return bytesPerItem(1'000); }},
    {"bytes_leaked", 0, [] { return bytesLeaked(1'000); }},
};

void measureAll()
{
    for (const Figure& figure : kFigures) {
        const double value = figure.measure();
        std::printf("%s %.10g\n", figure.name, std::ceil(value * 100) / 100);
        std::fflush(stdout);
        if (!(value <= figure.limit))
            complain(formatText("%s is over its limit of %g", figure.name, figure.limit));
    }
}

} // namespace
} // namespace bench

int main()
{
    return runProgram("bench", [](const PrivateRegistry&) { bench::measureAll(); });
}
