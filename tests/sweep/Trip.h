#pragma once

#include "standins/host/Module.h"
#include "standins/sample/Sample.h"
#include "tests/fixture/StandInTest.h"

/// The one thing that goes wrong on a trip: its nth outside call, or its nth allocation of task memory.
struct Mishap {
    enum Kind {
        Call,
        Allocation
    };

    Kind kind = Call;
    int n = 0; ///< 0: nothing goes wrong

    /// Starts counting.
    void arm() const;
    bool hasStruck() const;
    std::string describe() const;
};

/// Everything that lasts when the explorer is closed.
class StoreContents {
public:
    static StoreContents now();

    bool operator==(const StoreContents&) const = default;
    /// The names of the objects and systems that are not alike in both.
    std::vector<std::string> differencesFrom(const StoreContents& other) const;

private:
    struct SystemContents {
        std::vector<GUID> devices;
        std::uint64_t changeNumber = 0;
        std::size_t uncommittedWrites = 0;
        bool operator==(const SystemContents&) const = default;
    };

    std::map<GUID, standin::Object, GuidLess> m_objects;
    std::map<std::wstring, SystemContents> m_systems;
};

/// One run along a road, over a fresh sample system. It plays the explorer and its user, who both take a failure of the
/// module in their stride, and checks in the end that the module has left nothing behind.
class Trip {
public:
    Trip(const standin::Module& module, HWND mainWindow, const Mishap& mishap);
    ~Trip();

    /// Connects a provider and runs its first job.
    void startUp();
    /// From here to the end of the shutdown the mishap can strike.
    void setOut();
    /// Whether nothing has gone wrong so far, so that the road must have had its effect.
    bool isSmooth() const { return !m_mishap.hasStruck(); }
    void shutDown();

    const StoreContents& storeAtStart() const { return m_storeAtStart; }

    /// Null when the module could not make it.
    CvlComPtr<IovItemUI5> item(const GUID& id, const wchar_t* machine = nullptr);
    /// Runs the command of a context-menu entry, if the item offers it.
    void choose(const GUID& id, const std::wstring& text);
    /// Reads all that the tree shows of an item and of what lies below it, and gives the names.
    std::vector<std::wstring> expand(const GUID& id, const wchar_t* machine = nullptr);
    /// Opens, shows and closes each of an item's views.
    void visitViews(const GUID& id, const std::function<void(HWND)>& whileOpen);

private:
    const LeakCheck m_leakCheck;
    const standin::Module& m_module;
    const std::span<const BYTE> m_image;
    const Mishap m_mishap;
    StoreContents m_storeAtStart;

public:
    const standin::Sample sample = standin::addSample();
    standin::Host host;
};

/// Trips share one, since making it costs more than most roads do.
UniqueWindow createMainWindow();

std::vector<HWND> windowsOfThisThread();
/// The classes of this thread's windows that a module has made or subclassed. The module may have been unloaded.
std::vector<std::string> windowsPointingInto(std::span<const BYTE> image);
std::span<const BYTE> imageOf(HMODULE module);
bool liesIn(std::span<const BYTE> image, LONG_PTR address);
std::string classNameOf(HWND window);
