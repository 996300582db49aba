#pragma once
// Typed front of the settings store for the numbered save slots. Keeps nothing itself: every get
// reads the store and every set writes it and flushes at once, so a value is on disk when the
// setter returns (inside a Batch: when the batch ends).

#include "core/SaveMapping.h"
#include "core/Singleton.h"
#include "engine/base/Object.h"

class SaveManage : public kiv::Singleton<SaveManage, e2d::Object> {
  public:
    // While one is alive the setters write the store without flushing; its end flushes once, so the
    // values written meanwhile reach the disk together or (killed before) not at all.
    class Batch {
      public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    int getIntSave(SAVE_ID id, int def);
    void setIntSave(SAVE_ID id, int value);
    bool getBoolSave(SAVE_ID id, bool def);
    void setBoolSave(SAVE_ID id, bool value);

  private:
    friend class kiv::Singleton<SaveManage, e2d::Object>;
    SaveManage() = default;
    void flushUnlessBatched();
    int batches_ = 0;
};
