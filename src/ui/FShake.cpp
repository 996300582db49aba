#include "ui/FShake.h"

#include <map>

#include "engine/base/Random.h"
#include "engine/scene/Node.h"

namespace {

// The shake that moves each element now.
std::map<const e2d::Node*, FShake*>& shakes() {
    static std::map<const e2d::Node*, FShake*> map;
    return map;
}

constexpr double kTwoTo31 = 2147483648.0;

}  // namespace

FShake* FShake::create(float duration, float strength) {
    auto* shake = new FShake();
    if (!shake->initWithDuration(duration, strength, strength)) {
        delete shake;
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

bool FShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!initDuration(duration)) return false;
    strengthX_ = strengthX;
    strengthY_ = strengthY;
    return true;
}

void FShake::start(e2d::Node* target) {
    e2d::IntervalAction::start(target);
    if (!target) return;
    auto it = shakes().find(target);
    if (it != shakes().end() && it->second != this) {
        FShake* other = it->second;
        e2d::Ref<FShake> hold(other);
        // A shake of its own on the node stops for good; one inside a sequence cannot be taken out
        // of it, so it runs out its time without moving the element.
        target->stopAction(other);
        if (other->shaken_ == target) other->retire();
    }
    startPosition_ = target->position();
    shaken_ = target;
    shakes()[target] = this;
}

void FShake::update(float t) {
    if (!shaken_) return;
    // In double: the largest rand() would round up to 1 as a float.
    const double r1 = e2d::rand() / kTwoTo31;
    const double r2 = e2d::rand() / kTwoTo31;
    const double x = startPosition_.x + (2.0 * strengthX_ * r1 - strengthX_) * t;
    const double y = startPosition_.y + (2.0 * strengthY_ * r2 - strengthY_) * t;
    shaken_->setPosition(static_cast<float>(x), static_cast<float>(y));
}

void FShake::stop() {
    retire();
    e2d::IntervalAction::stop();
}

void FShake::retire() {
    if (!shaken_) return;
    e2d::Node* node = shaken_;
    shaken_ = nullptr;
    auto it = shakes().find(node);
    if (it != shakes().end() && it->second == this) shakes().erase(it);
    node->setPosition(startPosition_);
}
