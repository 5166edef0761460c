// Controller-script pieces shared by tests that drive the real program
// through its menus.
#pragma once

namespace support {

// From the start of a --skip-intro run: New Game on EASY, then lift off from
// level 1's entry and lean right. Ends in flight.
inline constexpr const char* kNewEasyGameAndLiftOff =
    "- x40\n"  // the main menu fades in
    "CROSS\n"  // New Game
    "- x60\n"
    "CROSS\n"  // EASY: level 1 of the pack
    "- x60\n"
    "CROSS x25\n"  // lift off
    "RIGHT x6\n";  // lean right

}  // namespace support
