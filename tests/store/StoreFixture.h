#pragma once
// A freshly created and migrated store in a scratch folder, with its first connection.
#include "store/sqlite/StoreFile.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

class StoreFixture : public testing::Test {
protected:
    void SetUp() override
    {
        auto opened = StoreFile::open(dir.path());
        ASSERT_TRUE(opened) << opened.error().message.toStdString();
        db = std::move(opened).value();
    }

    SqliteConnection& connection() { return *db; }

    ScratchDir dir;
    std::unique_ptr<SqliteConnection> db;
};

// Fails the test with the store's message when a store call failed.
#define ASSERT_STORE_OK(call)                                                                                          \
    do {                                                                                                               \
        const auto& lwResult = (call);                                                                                 \
        ASSERT_TRUE(lwResult.ok()) << lwResult.error().message.toStdString();                                          \
    } while (0)
