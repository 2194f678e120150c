#pragma once

// The apology box after a crash, shown by the process the crash handler starts. main() calls
// runIfRequested() before anything else; true means the box was the whole job.
class CrashApology
{
public:
    static bool runIfRequested(int argc, char** argv);
};
