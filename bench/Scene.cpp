/*
 * Builds the state that a measurement runs on: a reset model with shuffled tasks, a host connected
 * to the module's provider, and views shown at a fixed size. The tasks are added before the host
 * connects and runs its jobs. Failed steps throw through `require`.
 */
#include "bench/Scene.h"

#include "support/ui/WinApp.h"

#include <algorithm>
#include <numeric>
#include <random>

using namespace standin;

namespace bench {
namespace {

constexpr SIZE kViewSize{600, 400};

} // namespace

void require(bool done, const char* otherwise)
{
    if (!done)
        throw std::runtime_error(otherwise);
}

Scene::Scene(int taskCount)
{
    resetModel();
    folder = model()->system().taskFolder;

    std::vector<int> numbers(taskCount);
    std::iota(numbers.begin(), numbers.end(), 1);
    // The seed is the task count, so scenes of equal size get their tasks in the same order and
    // their timings stay comparable.
    std::ranges::shuffle(numbers, std::mt19937(taskCount));
    for (const int number : numbers)
        tasks.push_back(addTask(L"Measurement task " + std::to_wstring(number)));

    const auto provider = m_module.provider();
    require(provider && host.connect(provider.get()) == S_OK && host.runJobs() == S_OK, "the module does not start");
}

Scene::~Scene()
{
    host.disconnect();
}

CvlComPtr<IovItemUI5> Scene::item(const GUID& id)
{
    // The host's own plain items lack this interface.
    auto made = host.item(id);
    require(static_cast<bool>(made), "the module makes no item");
    return made;
}

ShownView::ShownView(Host& host, CvlComPtr<IovItemView3> view) : m_view(std::move(view))
{
    require(SUCCEEDED(m_view->OvkCreateWindow(host.mainWindow(), &m_window)), "a view does not open");
    show(m_window);
    m_view->Activate();
}

ShownView::~ShownView()
{
    m_view->Deactivate();
    m_view->DestroyWindow();
}

void show(HWND window)
{
    SetWindowPos(window, HWND_TOP, 0, 0, kViewSize.cx, kViewSize.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Handles the messages already waiting, so that they do not fall into a later measurement.
    dispatchPendingMessages();
}

} // namespace bench
