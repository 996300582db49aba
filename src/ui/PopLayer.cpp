/*
 * Looks up the running scene at each call and lets that scene place the pop-up; a null pop-up is
 * ignored without a log.
 */
#include "ui/PopLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

void addPopLayer(e2d::Node* popUp, int z) {
    if (!popUp) return;
    e2d::Scene* scene = e2d::Engine::instance().runningScene();
    if (!scene) {
        e2d::log("addPopLayer: no running scene; the pop-up is not shown");
        return;
    }
    scene->addPopLayer(popUp, z);
}
