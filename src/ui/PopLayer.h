#pragma once
// Where every pop-up form goes when it is shown: over the running scene at the pop-up z-order.
// The one place that knows which scene node takes the pop-ups: the game scene's pop-up layer
// while the game scene runs, the running scene itself otherwise.

namespace e2d {
class Node;
}

constexpr int kPopLayerZOrder = 10;

// Adds the pop-up to the running scene at z; logged and dropped when no scene runs.
void addPopLayer(e2d::Node* popUp, int z = kPopLayerZOrder);
