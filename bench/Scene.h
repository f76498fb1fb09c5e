#pragma once

#include "sdk/explorer/View.h"
#include "standins/host/Host.h"
#include "standins/host/Module.h"

namespace bench {

/// Ends the benchmark when the work that it is measuring was not done.
void require(bool done, const char* otherwise);

/// The built DLL, freshly loaded and connected to a host, on a system that holds nothing but a folder of tasks.
class Scene {
public:
    explicit Scene(int taskCount);
    ~Scene();

    /// The module's item, which the host makes unless it has it already.
    CvlComPtr<IovItemUI5> item(const GUID& id);

    standin::Host host;
    GUID folder{};
    std::vector<GUID> tasks; ///< as the folder stores them, which is not by name

private:
    standin::Module m_module;
};

/// A view whose window fills the view pane for as long as this exists.
class ShownView {
public:
    ShownView(standin::Host& host, CvlComPtr<IovItemView3> view);
    ShownView(const ShownView&) = delete;
    ShownView& operator=(const ShownView&) = delete;
    ~ShownView();

    HWND window() const { return m_window; }

private:
    const CvlComPtr<IovItemView3> m_view;
    HWND m_window = nullptr;
};

/// Gives a child of the host's main window the place of the view pane. It paints if the main window is visible.
void show(HWND window);

} // namespace bench
