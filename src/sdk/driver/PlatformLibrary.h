#pragma once

// The maker's platform library (VLPALU.dll, delay-loaded). The exact signatures are chosen here.

#include "sdk/Platform.h"

/// The body of a thread.
class iThread {
public:
    virtual ~iThread() = default;
    virtual std::int32_t run() noexcept = 0;
};

class iThreadController {
public:
    virtual void join() noexcept = 0;

protected:
    ~iThreadController() = default;
};

struct tThreadParameters {
    std::uint32_t version = 1;
    iThread* thread = nullptr;
    OvkWord reserved[3]{};
};
static_assert(sizeof(tThreadParameters) == 20 && offsetof(tThreadParameters, thread) == 4);

class tThreadControllerFactory {
public:
    /// Starts the thread. Gives null and a negative code when it cannot.
    static iThreadController* create(const tThreadParameters& parameters, std::int32_t* code);
    /// The thread must have been joined.
    static void destroy(iThreadController* controller);
};

struct tSSGUID {
    /// Reads GUID text with or without braces. Other text gives a negative code and leaves the value alone.
    void _fromString(const char* text, std::int32_t* code);

    GUID value{};
};
