#pragma once

#include <QTemporaryDir>

#include <string>

// A fresh folder per test; its path as the program sees paths (with a trailing '/').
class TempDir
{
public:
    TempDir();

    std::string path() const;
    std::string file(const std::string& name) const { return path() + name; }

    static void writeFile(const std::string& path, const std::string& bytes);
    static std::string readFile(const std::string& path);

private:
    QTemporaryDir m_dir;
};
