/*
 * Defines the layout globals; the scales stay zero until launch fills them.
 */
#include "core/DesignResolution.h"

float GAME_DEFAULT_W = 960;
float GAME_DEFAULT_H = 640;
float GAME_SCALE_X = 0;
float GAME_SCALE_Y = 0;
float GAME_DESTINY_X = 0;
float GAME_DESTINY_Y = 0;
