// The pause menu's save and load: a file picked in the browser, then the
// saved game written or read.
#include "shell/save_browser.h"

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/trace.h"
#include "play/saved_games.h"
#include "shell/autosave.h"
#include "shell/file_browser.h"
#include "shell/shell_state.h"

namespace {

// Saving only ever replaces a saved game: a ".sav" file directly in
// data/saves/. The browser can reach any file (a map, the configuration), and
// writing a game over one of those would destroy it.
bool isSaveSlot(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    const std::string ext = ".sav";
    return parts.size() == 3 && parts[0] == "data" && parts[1] == "saves" &&
           parts[2].size() > ext.size() && parts[2].ends_with(ext);
}

// The autosave is listed first among the saves and named as such.
BrowserPin autosavePin(const std::string& folder) {
    const std::string path = kAutosavePath;
    const size_t slash = path.rfind('/');
    return {folder, path.substr(slash + 1), kAutosaveLabel};
}

}  // namespace

void SaveGame() {
    const BrowserPin pin = autosavePin("data/saves/");
    const std::string chosen = fileBrowser("data/saves/", &pin);
    if (chosen == "blah") {
        textPrint("Aborting saving...");
        return;
    }
    if (!isSaveSlot(chosen)) {
        traceEvent("save", JsonObject().add("path", chosen).add("ok", false));
        sysMessageBox(
            "Games are saved only over the .sav files in data/saves/.\nNothing was written to\n" +
                chosen,
            "Save refused", {{PAD_CROSS, MB_OK}});
        return;
    }
    saveGameTo(chosen);
}

bool LoadGame() {
    const BrowserPin pin = autosavePin("./data/saves");
    return loadGameFrom(fileBrowser("./data/saves", &pin), shellSession.difficulty);
}
