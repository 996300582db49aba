#include "engine/render/PictureSaver.h"

#include <filesystem>
#include <system_error>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/scene/Engine.h"
#include "engine/storage/AtomicWrite.h"

namespace e2d {

PictureSaver& PictureSaver::instance() {
    static PictureSaver saver;
    return saver;
}

PictureSaver::~PictureSaver() {
    finishAll();
}

void PictureSaver::save(RenderTarget* owner, const std::string& fullPath, Image picture, Done done) {
    auto job = std::make_unique<Job>();
    job->owner = owner;
    job->path = fullPath;
    job->done = std::move(done);
    job->frame = Engine::instance().frames();
    Job* j = job.get();
    // The worker touches nothing but its own job until it is joined.
    j->worker = std::thread([j, picture = std::move(picture)] {
        std::vector<std::uint8_t> bytes;
        if (!ImageCodec::encodeJpeg(picture, kJpegQuality, bytes, &j->error)) return;
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(j->path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // Still atomic, so nothing ever sees half a picture, but not synced: the frame after the
        // press waits for this write, and a photo lost with the power is only taken again.
        j->ok = writeFileAtomically(j->path, bytes.data(), bytes.size(), false, &j->error);
    });
    jobs_.push_back(std::move(job));
    // An engine reset forgets hooks, so the hook is put in again with every save.
    Engine::instance().addFrameHook(kFrameHook, [](float) { PictureSaver::instance().onFrame(); });
    if (!registered_) {
        registered_ = true;
        Lifetime::atProcessEnd([] {
            PictureSaver& s = PictureSaver::instance();
            s.finishAll();
            s.registered_ = false;
        });
    }
}

void PictureSaver::forget(RenderTarget* owner) {
    for (auto* list : {&jobs_, &ready_}) {
        for (auto& j : *list) {
            if (j->owner != owner) continue;
            j->owner = nullptr;
            j->done = nullptr;
        }
    }
}

void PictureSaver::finishAll() {
    for (auto* list : {&jobs_, &ready_})
        for (auto& j : *list)
            if (j->worker.joinable()) j->worker.join();
    jobs_.clear();
    for (auto& j : ready_) j->owner = nullptr;
}

void PictureSaver::onFrame() {
    if (!ready_.empty()) return;  // a completion stepped the engine; the outer call finishes
    unsigned long now = Engine::instance().frames();
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if ((*it)->frame < now) {
            ready_.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& j : ready_) {
        if (j->worker.joinable()) j->worker.join();
        if (!j->ok) logError("RenderTarget: saving %s failed: %s", j->path.c_str(), j->error.c_str());
    }
    // A completion may save again or destroy another target (forget() then clears its job here).
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        Job& j = *ready_[i];
        if (!j.owner || !j.done) continue;
        Done done = std::move(j.done);
        done(j.owner, j.path);
    }
    ready_.clear();
}

}  // namespace e2d
