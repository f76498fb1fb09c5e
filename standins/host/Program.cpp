/*
 * Runs a body between starting and leaving OLE, turns exceptions into complaints, then prints the
 * open problems and derives the exit code from them.
 */
#include "standins/host/Program.h"

#include "standins/model/Ledger.h"
#include "support/Boundary.h"
#include "support/Text.h"

#include <fcntl.h>
#include <io.h>
#include <ole2.h>

#include <cstdio>

namespace standin {

int runProgram(const char* name, const std::function<void(const PrivateRegistry&)>& body)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    try {
        throwIfFailed(OleInitialize(nullptr));
        const ScopeExit leaveOle(OleUninitialize);
        // Declared after leaveOle, so it is destroyed first, while OLE is still running.
        const PrivateRegistry registry;
        body(registry);
    } catch (const std::exception& failure) {
        complain(failure.what());
    } catch (...) {
        complain(formatText("a call failed: 0x%08lX", resultOfCurrentException()));
    }

    // Asked only after the try block, when the registry and OLE are gone.
    const auto problems = looseEnds();
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s: %s\n", name, problem.c_str());
    return problems.empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace standin
