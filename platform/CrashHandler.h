#pragma once

#include <string>

// Fatal signals (SEGV, BUS, FPE, ILL, ABRT) on any thread write "<base>.dmp" with
// async-signal-safe calls only (signal, registers, backtrace, memory map), then a child process
// shows the apology box and the process ends with the signal's default action.
//
// The child is this program started again with ApologyArgument; a program that installs the
// handler answers that argument first thing in main() (CrashApology::runIfRequested in the GUI
// library). PELO_CRASH_BOX=0 in the environment at install time starts no child.
namespace CrashHandler {

inline constexpr char ApologyArgument[] = "--pelo-crash-box";

// Stores the dump base name (a path without ".dmp") and installs the handlers on an alternate
// stack. May be called again to change the name.
void install(const std::string& baseName);
void release();

// The dump file name of the installed base name ("" when released).
std::string dumpPath();

} // namespace CrashHandler
