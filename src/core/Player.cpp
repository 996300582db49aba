/*
 * Keeps one process-wide record of done services and picked decoration ids; reset() blanks it and
 * leaves the instance alive.
 */
#include "core/Player.h"

#include "data/ServiceItem.h"
#include "engine/base/Lifetime.h"

namespace {
Player* g_instance = nullptr;
}  // namespace

Player* Player::getInstance() {
    if (!g_instance) {
        g_instance = new Player();
        e2d::Lifetime::atProcessEnd([] {
            Player* inst = g_instance;
            // Cleared first, so getInstance() cannot return the object being released.
            g_instance = nullptr;
            if (inst) inst->release();
        });
    }
    return g_instance;
}

void Player::addService(ServiceItem* service) {
    if (!service) return;
    // Matching is by ID, not pointer, so a second object with ID 7 is dropped.
    for (ServiceItem* done : ServicesDone) {
        if (done->getID() == service->getID()) return;
    }
    ServicesDone.push_back(service);
}

void Player::reset() {
    ServicesDone.clear();
    TyreDecorationId = 0;
    LightDecorationId = 0;
    BumperDecorationId = 0;
    ColorDecorationId = 0;
    PatternDecorationId = 0;
}
