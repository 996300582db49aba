#pragma once
// A node that holds particle emitters sharing one texture and one particle budget: while its
// emitters together have `capacity` live particles, none of them emits more. The emitters are its
// children and draw themselves; the batch draws nothing of its own.

#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

namespace e2d {

class ParticleBatch : public Node {
  public:
    // A null texture is allowed (the emitters draw with their own).
    static ParticleBatch* createWithTexture(Texture* texture, std::size_t capacity = 500);

    Texture* texture() const { return texture_.get(); }
    std::size_t capacity() const { return capacity_; }
    void setCapacity(std::size_t capacity) { capacity_ = capacity; }
    // Live particles of the emitters among its children.
    std::size_t liveParticles() const;

  protected:
    ParticleBatch() = default;

  private:
    Ref<Texture> texture_;
    std::size_t capacity_ = 500;
};

}  // namespace e2d
