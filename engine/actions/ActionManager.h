#pragma once
// Steps the actions of every node that has some, once a frame, in the order the nodes got their
// first action. Nodes that are not active (off the stage, covered by a pushed scene, paused) are
// skipped and keep their actions.

#include <cstddef>
#include <vector>

namespace e2d {

class Node;

class ActionManager {
  public:
    void add(Node* node);     // the node has actions now
    void remove(Node* node);  // the node has none left, or is going away
    void update(float dt);
    std::size_t targetCount() const;
    void clear();

  private:
    std::vector<Node*> targets_;
    std::size_t holes_ = 0;
};

}  // namespace e2d
