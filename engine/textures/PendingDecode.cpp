/*
 * Runs one PNG decode on a pool worker or on the thread that needs it, whichever moves state_ out
 * of kQueued first. That exchange also decides who may touch bytes_, so they need no lock. The
 * result crosses to take under mutex_, with done_ waking the waiter.
 */
#include "engine/textures/PendingDecode.h"

#include "engine/base/WorkerPool.h"

namespace e2d {

std::shared_ptr<PendingDecode> PendingDecode::start(std::vector<unsigned char> bytes) {
    auto job = std::make_shared<PendingDecode>();
    job->bytes_ = std::move(bytes);
    // The captured pointer keeps the job alive for the worker after its texture has let go.
    WorkerPool::shared().post([job] { job->runIfQueued(); });
    return job;
}

void PendingDecode::runIfQueued() {
    int expected = kQueued;
    if (!state_.compare_exchange_strong(expected, kRunning)) return;
    DecodedPicture picture;
    std::string why;
    const bool ok = PngDecoder::decode(bytes_.data(), bytes_.size(), picture, why);
    std::vector<unsigned char>().swap(bytes_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        picture_ = std::move(picture);
        why_ = std::move(why);
        ok_ = ok;
        // Set under the lock, or a waiter could test the old state, miss the notify and sleep on.
        state_.store(kDone);
    }
    done_.notify_all();
}

bool PendingDecode::take(DecodedPicture& out, std::string& why) {
    runIfQueued();  // nobody has started it: no point waiting for a free worker
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return state_.load() == kDone || state_.load() == kCancelled; });
    if (state_.load() == kCancelled) {
        why = "cancelled";
        return false;
    }
    out = std::move(picture_);
    why = std::move(why_);
    return ok_;
}

void PendingDecode::cancel() {
    int expected = kQueued;
    // Losing the exchange changes nothing: a running decode goes on to its end.
    if (state_.compare_exchange_strong(expected, kCancelled)) std::vector<unsigned char>().swap(bytes_);
}

}  // namespace e2d
