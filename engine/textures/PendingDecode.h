#pragma once
// A PNG's bytes being decoded on the worker pool. The texture that waits for it already knows its
// size from the header; its pixels come from take(), which runs the decode on the calling thread
// when no worker has started it yet, or waits for the worker that has. A texture let go before
// anyone looked at it cancels a decode still queued.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/textures/PngDecoder.h"

namespace e2d {

class PendingDecode {
  public:
    // Queued on WorkerPool::shared() at once.
    static std::shared_ptr<PendingDecode> start(std::vector<unsigned char> bytes);

    // The decoded picture, or false with the decoder's reason. Once only; blocks until it is done.
    bool take(DecodedPicture& out, std::string& why);
    void cancel();
    bool isDone() const { return state_.load() == kDone; }

  private:
    enum State { kQueued, kRunning, kDone, kCancelled };
    void runIfQueued();

    std::vector<unsigned char> bytes_;
    std::atomic<int> state_{kQueued};
    std::mutex mutex_;
    std::condition_variable done_;
    DecodedPicture picture_;
    std::string why_;
    bool ok_ = false;
};

}  // namespace e2d
