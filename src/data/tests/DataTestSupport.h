#pragma once
// Shared set-up of the data tests: each test runs as a fresh process over its own asset root and
// settings file, and ends that process so no table, cache or language leaks into the next test.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Lifetime.h"
#include "engine/scene/App.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"

class DataTest : public ::testing::Test {
  protected:
    // root: the folder that holds config/ for this test.
    void startProcess(const std::string& root) {
        e2d::Files::instance().setDefaultRoot(root);
        e2d::Store::open(storePath());
    }

    // The next run of the game on the same settings file.
    void restart(const std::string& root) {
        e2d::Lifetime::endProcess();
        startProcess(root);
    }

    static std::string storePath() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(E2D_TEST_BINARY_DIR) + "/data_" + info->test_suite_name() + "_" + info->name() +
               ".store";
    }

    void SetUp() override {
        std::remove(storePath().c_str());
        e2d::App::setCurrentLanguage(0);
    }

    void TearDown() override {
        e2d::Lifetime::endProcess();
        e2d::App::setCurrentLanguage(0);
        std::remove(storePath().c_str());
    }
};
