#pragma once
// The sound table, in file order, loaded on first use and never changed.

#include <vector>

#include "core/Sound.h"

class SoundList {
  public:
    static SoundList* getInstance();

    // The first record with this id, or null.
    const Sound* getSoundByID(int id) const;
    const std::vector<Sound>& getSounds() const { return sounds_; }

  private:
    SoundList();
    std::vector<Sound> sounds_;
};
