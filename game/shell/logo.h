#pragma once
#include <string>
// Full-screen picture: fade in by step, hold, fade out. 1 when it cannot be loaded.
int showLogo(int fadeStep, int hold, const std::string& path);
