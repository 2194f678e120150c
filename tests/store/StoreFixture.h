#pragma once

#include "platform/FileOps.h"
#include "store/CStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <memory>

// A program directory of its own with a store on its "resdata.db", tables opened as at start-up.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileOps::setProgramDirForTests(dir.path());
        reopen();
    }
    void TearDown() override
    {
        store.reset();
        FileOps::setProgramDirForTests("");
    }

    void reopen()
    {
        store.reset();
        store = std::make_unique<CStore>(dir.file("resdata.db"));
        store->OpenStartupTables();
    }

    template <typename T> T& table(const std::string& name)
    {
        T* found = store->Find<T>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    TempDir dir;
    std::unique_ptr<CStore> store;
};
