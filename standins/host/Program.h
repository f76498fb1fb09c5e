#pragma once

#include "standins/model/Installation.h"

#include <functional>

namespace standin {

/// The frame of a program that drives the module: runs `body` with OLE started and the installation registered, names
/// on standard error whatever failed or was left open, and gives the exit code.
int runProgram(const char* name, const std::function<void(const PrivateRegistry&)>& body);

} // namespace standin
