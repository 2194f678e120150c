#pragma once

#include "catalogue/RecordTrees.h"
#include "core/Addresses.h"
#include "platform/FileOps.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

// A fresh program directory and fresh record trees per test.
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileOps::setProgramDirForTests(dir.path());
        RecordTrees::instance().reset();
    }
    void TearDown() override
    {
        RecordTrees::instance().reset();
        FileOps::setProgramDirForTests({});
    }

    static GameRecord game(int contentid, const std::string& name, const std::string& url = "u.swf")
    {
        GameRecord r;
        r.id = r.contentid = contentid;
        r.name = name;
        r.url = url;
        return r;
    }

    TempDir dir;
};
