#pragma once
// Calls a function when reached.

#include <functional>

#include "engine/actions/Action.h"

namespace e2d {

class Call : public InstantAction {
  public:
    static Call* create(std::function<void()> fn);
    void fire() override;

  protected:
    Call() = default;

  private:
    std::function<void()> fn_;
};

}  // namespace e2d
