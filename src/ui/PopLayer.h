#pragma once
// Where every pop-up form goes when it is shown: over the running scene at the pop-up z-order.
// The running scene says where its pop-ups go (e2d::Scene::addPopLayer).

namespace e2d {
class Node;
}

constexpr int kPopLayerZOrder = 10;

// Adds the pop-up to the running scene at z; logged and dropped when no scene runs.
void addPopLayer(e2d::Node* popUp, int z = kPopLayerZOrder);
