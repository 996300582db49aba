#pragma once
// The service hall (window 7). Minimal until the hall lands: only what the game scene calls, so
// the scene can create, keep and show it.

#include "ui/Form.h"

class HallForm : public Form {
  public:
    // A constructed and initialised hall, or null.
    static HallForm* create();

  protected:
    HallForm();
};
