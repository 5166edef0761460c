// Main menu, difficulty choice, options and map choice.
#pragma once

#include "level/session.h"

int menuFrame();
// The options screen's "BackGround Music" switch.
void menuToggleMusicSource();
