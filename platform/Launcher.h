#pragma once

#include <functional>
#include <string>
#include <vector>

// Starting outside programs detached and opening documents and addresses with the desktop's
// handler. A recorder installed by tests takes every request instead of the system; the checks
// before it (a program file that is missing, an empty target) run all the same, so a test sees
// exactly the starts the system would have seen.
namespace Launcher {

struct Request
{
    enum Kind { Program, Document };
    Kind kind;
    std::string target; // GBK path or URL
    std::vector<std::string> args; // programs only
};

// False when the program file is missing or could not be started.
bool startProgram(const std::string& path, const std::vector<std::string>& args = {});
// URL or document path, handed to the desktop's default handler.
bool openDocument(const std::string& urlOrPath);

using Recorder = std::function<bool(const Request&)>;
void setRecorder(Recorder recorder); // empty: back to the system

} // namespace Launcher
