#pragma once
// Calls a function with the action's node when reached.

#include <functional>

#include "engine/actions/Action.h"

namespace e2d {

class CallWithNode : public InstantAction {
  public:
    static CallWithNode* create(std::function<void(Node*)> fn);
    void fire() override;

  protected:
    CallWithNode() = default;

  private:
    std::function<void(Node*)> fn_;
};

}  // namespace e2d
