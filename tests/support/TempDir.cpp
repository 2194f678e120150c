#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

TempDir::TempDir()
{
    EXPECT_TRUE(m_dir.isValid());
}

std::string TempDir::path() const
{
    return m_dir.path().toStdString() + '/';
}

void TempDir::writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
