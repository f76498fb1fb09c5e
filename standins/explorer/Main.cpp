// Usage: orvikan [--print]
//
// The stand-in explorer, opened on the sample system. With --print it writes what it would show to standard output.
// Either way it ends by naming on standard error whatever failed or was left open, and then exits with 1.
// Save Report offers the folder that ORVIKAN_REPORT_FOLDER names, and without it build/reports/.

#include "standins/explorer/Documents.h"
#include "standins/explorer/MainWindow.h"
#include "standins/host/Module.h"
#include "standins/host/Program.h"
#include "standins/sample/Sample.h"

#include <cstdio>

using namespace standin;

namespace {

constexpr int kUsageError = 2;

void check(HRESULT result, const char* what)
{
    if (FAILED(result))
        throw std::runtime_error(formatText("%s failed: 0x%08lX", what, result));
}

/// Loads the module and runs `use` with its provider connected to the host.
void withModule(Host& host, const std::function<void()>& use)
{
    const Module module;
    const auto provider = module.provider();
    if (!provider)
        throw std::runtime_error("no provider in " + narrow(Module::path(), CP_UTF8));

    const ScopeExit disconnect([&] {
        if (FAILED(host.disconnect()))
            complain("Uninitialize failed");
    });
    check(host.connect(provider.get()), "Initialize");
    use();
}

void openWindow(const PrivateRegistry& registry)
{
    Host host;
    explorer::MainWindow window(host, registry);
    host.runJobsOnThreads();
    withModule(host, [&] { window.run(); });
}

void print()
{
    // OLE would keep freed BSTRs in its cache, where they look like leaks.
    if (const auto turnCacheOff = findExport<void()>(GetModuleHandleA("oleaut32.dll"), "SetOaNoCache"))
        turnCacheOff();
    watchTaskMemory();
    {
        Host host;
        host.onMessageBox = [](const ShownMessage& message) {
            complain("a message box was shown: " + narrow(message.text, CP_UTF8));
            return IDCANCEL;
        };
        withModule(host, [&] {
            check(host.runJobs(), "the provider's first job");
            const std::string listing = explorer::listingOf(explorer::Outline(host));
            if (std::fputs(listing.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
                complain("the listing could not be written");
        });
    }
    if (const std::size_t blocks = taskMemoryBlocks())
        complain("blocks of task memory were left: " + std::to_string(blocks));
}

void run(bool printing, const PrivateRegistry& registry)
{
    resetModel();
    addSample();

    if (printing)
        print();
    else
        openWindow(registry);
    if (Module::isInMemory())
        complain("the module is still in memory");
}

} // namespace

int main(int count, char** arguments)
{
    const bool printing = count == 2 && std::string_view(arguments[1]) == "--print";
    if (count > 1 && !printing) {
        std::fputs("Usage: orvikan [--print]\n", stderr);
        return kUsageError;
    }

    return runProgram("orvikan", [=](const PrivateRegistry& registry) { run(printing, registry); });
}
