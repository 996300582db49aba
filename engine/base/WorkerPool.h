#pragma once
// A few threads for work that touches no engine state (decoding a picture's bytes, say), so the main
// thread can go on building a screen meanwhile. Tasks run in the order posted, on whichever worker
// is free; whoever needs a task's result waits for it (or runs it itself) through its own state.
//
// Waking a sleeping worker costs the thread that posts a trip through the kernel (and often its
// core for a moment), so a worker that runs out of work looks for more a little while before it
// sleeps, and a post wakes a sleeper only when nobody is looking. Workers run at a lower priority
// than the main thread, which draws the frames.
//
// A fork (the test host's kill of a process) waits until no task is running, so the child finds
// every task either done or still queued; the child has no workers, and its queued tasks run only
// when someone needing their result runs them.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace e2d {

class WorkerPool {
  public:
    // The engine's pool: one thread fewer than the machine's cores, at most four (a phone's big
    // cores), at least one. Made on first use; its threads end with the process.
    static WorkerPool& shared();

    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();  // what is still queued is dropped; running tasks are waited for
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Safe from any thread.
    void post(std::function<void()> task);
    std::size_t threadCount() const { return threads_ ? threads_->size() : 0; }

    // How long a worker out of work keeps looking before it sleeps.
    static constexpr int kLookMicroseconds = 200;

  private:
    void work();
    bool lookForWork();
    void beforeFork();
    void afterForkInParent();
    void afterForkInChild();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::size_t busy_ = 0;
    std::size_t sleepers_ = 0;
    std::atomic<std::size_t> queued_{0};
    std::atomic<int> looking_{0};
    bool stopping_ = false;
    bool forking_ = false;
    std::unique_ptr<std::vector<std::thread>> threads_;
};

}  // namespace e2d
