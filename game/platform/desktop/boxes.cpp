// The fatal box and the debug box, as every module shows them.
#include "platform/desktop/boxes.h"
#include "platform/desktop/desktop.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/system/system.h"

// Joins the fixed fatal sentence, "source:line" and the role into one text, and leaves showing it,
// and whatever follows, to sysFatal.
void fatalBox(const std::string& source, int line, const std::string& role) {
    sysFatal("This program encountered a fatal error and must be terminated.\n\nFile : " + source +
             ":" + std::to_string(line) + "\nError: " + role);
}

// Cross answers MB_OK and Triangle MB_QUIT; the caller is never told which one the player picked.
void debugBox(const std::string& func, int line, const std::string& source,
              const std::string& text) {
    sysMessageBox(text, "Debug (" + func + ":" + std::to_string(line) + "," + source + ")",
                  {{PAD_CROSS, MB_OK}, {PAD_TRIANGLE, MB_QUIT}});
}
