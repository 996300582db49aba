/*
 * Moves callables between threads through one vector under a mutex: post() appends, drain() takes
 * the whole batch and runs it on the calling thread, and clear() discards it.
 */
#include "engine/base/MainThreadQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace e2d {
namespace {

std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}

}  // namespace

void MainThreadQueue::post(std::function<void()> task) {
    // Calling an empty std::function throws, so one is never queued for drain() to trip over.
    if (!task) return;
    std::lock_guard<std::mutex> lock(queueMutex());
    queue().push_back(std::move(task));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        // The swap empties the queue under the lock and the tasks run after it is released, so a
        // task may call post() without deadlock.
        batch.swap(queue());
    }
    for (auto& task : batch) task();
}

std::size_t MainThreadQueue::pending() {
    std::lock_guard<std::mutex> lock(queueMutex());
    return queue().size();
}

void MainThreadQueue::clear() {
    // Declared outside the locked block, so the tasks and whatever they captured are destroyed
    // after the mutex is free.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        dropped.swap(queue());
    }
}

}  // namespace e2d
