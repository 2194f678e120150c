#pragma once

#include "platform/FileOps.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <string>

// A temporary program directory for the tests of one fixture.
class ProgramDirFixture
{
public:
    ProgramDirFixture() { FileOps::setProgramDirForTests(dir.path()); }
    ~ProgramDirFixture() { FileOps::setProgramDirForTests(""); }

    std::string file(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const std::string& bytes = "x") const
    {
        const std::string path = dir.file(name);
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        TempDir::writeFile(path, bytes);
    }
    bool exists(const std::string& name) const { return FileOps::exists(dir.file(name)); }

    TempDir dir;
};
