#include "engine/base/WorkerPool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <new>

namespace e2d {

namespace {

// Every pool alive, for the fork handlers (registered once per process).
std::mutex& poolsMutex() {
    static std::mutex m;
    return m;
}
std::vector<WorkerPool*>& pools() {
    static std::vector<WorkerPool*> all;
    return all;
}

}  // namespace

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool([] {
        const unsigned cores = std::thread::hardware_concurrency();
        return static_cast<std::size_t>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
    }());
    return pool;
}

WorkerPool::WorkerPool(std::size_t threads) : threads_(std::make_unique<std::vector<std::thread>>()) {
    static std::once_flag handlers;
    std::call_once(handlers, [] {
        ::pthread_atfork(
            [] {
                poolsMutex().lock();
                for (WorkerPool* p : pools()) p->beforeFork();
            },
            [] {
                for (WorkerPool* p : pools()) p->afterForkInParent();
                poolsMutex().unlock();
            },
            [] {
                for (WorkerPool* p : pools()) p->afterForkInChild();
                new (&poolsMutex()) std::mutex();
            });
    });
    {
        std::lock_guard<std::mutex> lock(poolsMutex());
        pools().push_back(this);
    }
    threads_->reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_->emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(poolsMutex());
        pools().erase(std::remove(pools().begin(), pools().end(), this), pools().end());
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (threads_)
        for (std::thread& t : *threads_) t.join();
}

void WorkerPool::post(std::function<void()> task) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(task));
        queued_.store(queue_.size(), std::memory_order_release);
        wake = sleepers_ > 0 && looking_.load(std::memory_order_acquire) == 0;
    }
    if (wake) wake_.notify_one();
}

bool WorkerPool::lookForWork() {
    looking_.fetch_add(1, std::memory_order_acq_rel);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kLookMicroseconds);
    bool found = false;
    for (int i = 0; !found; ++i) {
        found = queued_.load(std::memory_order_acquire) > 0;
        if (found || ((i & 63) == 63 && std::chrono::steady_clock::now() >= until)) break;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    looking_.fetch_sub(1, std::memory_order_acq_rel);
    return found;
}

void WorkerPool::work() {
    // Best effort: the frames come first. A batch thread that is woken does not take the core of
    // the thread that woke it.
#ifdef SCHED_BATCH
    sched_param batch{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
#endif
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
    for (;;) {
        (void)lookForWork();
        std::function<void()> task;
        bool wakeAnother = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++sleepers_;
            wake_.wait(lock, [this] { return stopping_ || (!forking_ && !queue_.empty()); });
            --sleepers_;
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_release);
            ++busy_;
            // More waiting than this worker takes: another sleeper is woken here, not by the poster.
            wakeAnother = !queue_.empty() && sleepers_ > 0 && looking_.load(std::memory_order_acquire) == 0;
        }
        if (wakeAnother) wake_.notify_one();
        task();
        task = nullptr;  // what it held goes before the pool counts it idle
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

// Held locked through the fork, with no task half done.
void WorkerPool::beforeFork() {
    std::unique_lock<std::mutex> lock(mutex_);
    forking_ = true;
    idle_.wait(lock, [this] { return busy_ == 0; });
    lock.release();
}

void WorkerPool::afterForkInParent() {
    forking_ = false;
    mutex_.unlock();
    wake_.notify_all();
}

// The workers did not come along: their handles are let go unjoined, and the lock and signals are
// made anew (the thread that held them is gone too).
void WorkerPool::afterForkInChild() {
    (void)threads_.release();
    threads_ = std::make_unique<std::vector<std::thread>>();
    new (&mutex_) std::mutex();
    new (&wake_) std::condition_variable();
    new (&idle_) std::condition_variable();
    forking_ = false;
    busy_ = sleepers_ = 0;
    looking_.store(0);
}

}  // namespace e2d
