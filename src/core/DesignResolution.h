#pragma once
// The layout globals the launch handler fills from the design resolution it picks: the design
// size, its scale against the 960 x 640 layouts, and device pixels per design unit.

extern float GAME_DEFAULT_W;
extern float GAME_DEFAULT_H;
extern float GAME_SCALE_X;
extern float GAME_SCALE_Y;
extern float GAME_DESTINY_X;
extern float GAME_DESTINY_Y;
