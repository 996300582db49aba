#pragma once
// Saves pictures as JPEG files off the main thread. A save starts at once on a worker; in the first
// frame after the one it was asked in, the engine's frame hook waits for the worker if it still
// runs and then calls the completion on the main thread with the full path (whatever the outcome:
// a failure is logged, and the path is still the one that was asked for). A save whose owner goes
// first never calls back; its file may still be written.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace e2d {

class RenderTarget;

class PictureSaver {
  public:
    static PictureSaver& instance();
    ~PictureSaver();

    static constexpr int kJpegQuality = 90;
    static constexpr const char* kFrameHook = "render.saves";

    using Done = std::function<void(RenderTarget*, const std::string& fullPath)>;
    void save(RenderTarget* owner, const std::string& fullPath, Image picture, Done done);
    // The owner's pending completions are dropped.
    void forget(RenderTarget* owner);
    // Waits for every worker; completions not run yet are dropped (the process ends).
    void finishAll();
    std::size_t pending() const { return jobs_.size(); }

  private:
    PictureSaver() = default;
    struct Job {
        RenderTarget* owner = nullptr;
        std::string path;
        Done done;
        unsigned long frame = 0;
        std::thread worker;
        bool ok = false;
        std::string error;
    };
    void onFrame();

    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::unique_ptr<Job>> ready_;  // completions being run
    bool registered_ = false;
};

}  // namespace e2d
