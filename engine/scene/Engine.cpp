#include "engine/scene/Engine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace e2d {

Engine& Engine::instance() {
    static Engine* engine = new Engine();  // lives as long as the process; nodes reach it from destructors
    return *engine;
}

void Engine::setView(View* view) {
    view_ = view;
}

Size Engine::winSize() const {
    return view_ ? view_->designSize() : deviceFrame_;
}

bool Engine::stacked(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Ref<Scene>& s) { return s.get() == scene; });
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out;
    out.reserve(stack_.size());
    for (auto& s : stack_) out.push_back(s.get());
    return out;
}

void Engine::runFirst(Scene* scene) {
    if (!scene) {
        log("Engine::runFirst: no scene; ignored");
        return;
    }
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    pending_ = true;
}

void Engine::replaceScene(Scene* scene) {
    if (!scene) {
        log("Engine::replaceScene: no scene; ignored");
        return;
    }
    if (stack_.empty()) {
        stack_.emplace_back(scene);
        pending_ = true;
        return;
    }
    if (stack_.back() == scene) return;
    if (stacked(scene)) {
        log("Engine::replaceScene: the scene is already on the stack; ignored");
        return;
    }
    stack_.back() = scene;
    pending_ = true;
}

void Engine::pushScene(Scene* scene) {
    if (!scene) {
        log("Engine::pushScene: no scene; ignored");
        return;
    }
    if (stacked(scene)) {
        log("Engine::pushScene: the scene is already on the stack; ignored");
        return;
    }
    stack_.emplace_back(scene);
    pending_ = true;
}

void Engine::popScene() {
    if (stack_.size() <= 1) {
        log("Engine::popScene: no scene below the running one; ignored");
        return;
    }
    stack_.pop_back();
    pending_ = true;
}

void Engine::applyPendingSwitch() {
    if (!pending_) return;
    pending_ = false;
    Ref<Scene> next = stack_.empty() ? Ref<Scene>() : stack_.back();
    if (next == running_) return;
    Ref<Scene> old = running_;
    if (old) {
        if (old->isRunning()) old->exitTree_();
        bool stillStacked =
            std::any_of(stack_.begin(), stack_.end(), [&](const Ref<Scene>& s) { return s == old; });
        if (!stillStacked) old->cleanup();
    }
    // From here on the new scene is the running one, also while the old one is destroyed: a
    // destructor that asks for the running scene never gets the dying one, nor nothing.
    running_ = next;
    dispatcher_.setScene(next.get());
    old.reset();  // a replaced or popped scene nobody else holds is destroyed before the new one enters
    if (next) next->enterTree_();
}

void Engine::step(float dt) {
    if (!looping_) return;
    if (!(dt >= 0)) dt = 0;  // negative or not a number
    ++frames_;
    time_ += dt;
    // What other threads handed over since the last frame runs first, on this thread.
    MainThreadQueue::drain();
    actions_.update(dt);
    scheduler_.update(dt);
    if (!hooks_.empty()) {
        // A hook may add or remove hooks: those removed meanwhile do not run, those added wait for
        // the next frame.
        hookPass_.assign(hooks_.begin(), hooks_.end());
        for (auto& h : hookPass_)
            if (!h->removed && h->fn) h->fn(dt);
        hookPass_.clear();
    }
    applyPendingSwitch();
    AutoreleasePool::drain();
}

void Engine::addFrameHook(const std::string& name, std::function<void(float)> hook) {
    removeFrameHook(name);
    auto h = std::make_shared<Hook>();
    h->name = name;
    h->fn = std::move(hook);
    hooks_.push_back(std::move(h));
}

void Engine::removeFrameHook(const std::string& name) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(),
                                [&](const std::shared_ptr<Hook>& h) {
                                    if (h->name != name) return false;
                                    h->removed = true;
                                    return true;
                                }),
                 hooks_.end());
}

void Engine::reset() {
    pending_ = false;
    MainThreadQueue::clear();
    Ref<Scene> old = running_;
    dispatcher_.setScene(nullptr);
    running_.reset();
    if (old && old->isRunning()) old->exitTree_();
    // Stop hooks run here and may still ask for scenes: walk a copy, and drop whatever they asked.
    std::vector<Ref<Scene>> stack = stack_;
    for (auto& s : stack) s->cleanup();
    if (old) old->cleanup();
    old.reset();
    stack.clear();
    stack_.clear();
    pending_ = false;
    AutoreleasePool::drain();
    scheduler_.clear();
    actions_.clear();
    dispatcher_.clear();
    for (auto& h : hooks_) h->removed = true;
    hooks_.clear();
    view_.reset();
    stats_ = false;
    interval_ = 1.0 / 60;
    looping_ = true;
    frames_ = 0;
    time_ = 0;
}

}  // namespace e2d
