#include "engine/base/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using e2d::WorkerPool;

// Tasks posted from several threads at once all run, each once.
TEST(WorkerPoolTest, EveryTaskPostedFromAnyThreadRunsOnce) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(3);
        EXPECT_EQ(pool.threadCount(), 3u);
        std::vector<std::thread> posters;
        for (int p = 0; p < 4; ++p)
            posters.emplace_back([&] {
                for (int i = 0; i < 250; ++i) pool.post([&] { ++ran; });
            });
        for (std::thread& t : posters) t.join();
        while (ran.load() < 1000) std::this_thread::yield();
    }
    EXPECT_EQ(ran.load(), 1000);
}

// A pool that ends drops what is still queued and waits for what runs: nothing runs afterwards.
TEST(WorkerPoolTest, APoolThatEndsDropsItsQueueAndWaitsForItsRunningTask) {
    std::atomic<bool> started{false}, finished{false};
    std::atomic<int> later{0};
    {
        WorkerPool pool(1);
        pool.post([&] {
            started = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
        for (int i = 0; i < 10; ++i) pool.post([&] { ++later; });
        while (!started.load()) std::this_thread::yield();
    }
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(later.load(), 0);
}

}  // namespace
