#pragma once
// The game layers by game index: where the preview's Start finds each game. A new game adds its
// case in MiniGameFactory.cpp.

class MiniBaseLayer;

class MiniGameFactory {
  public:
    // A new, initialised layer of the game, or null for an index without a game or a failed
    // initialisation.
    static MiniBaseLayer* createGameLayer(int index);
};
