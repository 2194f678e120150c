#pragma once

#include <string>

// Fatal signals (SEGV, BUS, FPE, ILL, ABRT) on any thread write "<base>.dmp" with
// async-signal-safe calls only (signal, registers, backtrace, memory map), then a child process
// shows the apology box and the process ends with the signal's default action.
namespace CrashHandler {

// Stores the dump base name (a path without ".dmp") and installs the handlers on an alternate
// stack. May be called again to change the name.
void install(const std::string& baseName);
void release();

// The dump file name of the installed base name ("" when released).
std::string dumpPath();

} // namespace CrashHandler
