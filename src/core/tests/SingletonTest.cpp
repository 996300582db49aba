/*
 * Checks that the Singleton template makes one instance per class on first use and lets go of it
 * when the process ends. Two small services, one based on e2d::Object and one on
 * kiv::SingletonBase, count their live instances in globals, so a test can see construction and
 * destruction from outside. Each test has to end with both counts back at 0, as the globals carry
 * over to the next.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/base/Lifetime.h"

namespace {

int g_counted = 0;
int g_plain = 0;

class CountedService : public kiv::Singleton<CountedService, e2d::Object> {
  public:
    CountedService() { ++g_counted; }
    ~CountedService() override { --g_counted; }
};

class PlainService : public kiv::Singleton<PlainService, kiv::SingletonBase> {
  public:
    PlainService() { ++g_plain; }
    ~PlainService() override { --g_plain; }
};

TEST(Singleton, OneInstanceEachInAnyOrderUntilTheProcessEnds) {
    PlainService* plain = PlainService::getInstance();
    CountedService* counted = CountedService::getInstance();
    EXPECT_EQ(PlainService::getInstance(), plain);
    EXPECT_EQ(CountedService::getInstance(), counted);
    EXPECT_EQ(g_plain, 1);
    EXPECT_EQ(g_counted, 1);
    // The singleton holds the only reference, so ending the process destroys the object.
    EXPECT_EQ(counted->referenceCount(), 1u);

    e2d::Lifetime::endProcess();
    EXPECT_EQ(g_plain, 0);
    EXPECT_EQ(g_counted, 0);

    // The next run makes fresh instances.
    CountedService::getInstance();
    EXPECT_EQ(g_counted, 1);
    e2d::Lifetime::endProcess();
    EXPECT_EQ(g_counted, 0);
}

TEST(Singleton, RetainedServiceOutlivesTheRestartButIsForgotten) {
    CountedService* old = CountedService::getInstance();
    // Raises the count to 2. Ending the process gives up one reference, so the object lives on
    // until release() below, while getInstance() already makes another: two are alive at once.
    old->retain();
    e2d::Lifetime::endProcess();
    EXPECT_EQ(g_counted, 1);
    EXPECT_NE(CountedService::getInstance(), old);
    EXPECT_EQ(g_counted, 2);
    old->release();
    e2d::Lifetime::endProcess();
    EXPECT_EQ(g_counted, 0);
}

}  // namespace
