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
    // The folder parts of the pack's saves: data/saves, or data/saves/ID.
    std::vector<std::string> folder;
    {
        const std::string& f = shellSession.saveFolder;
        size_t start = 0;
        while (start < f.size()) {
            size_t end = f.find('/', start);
            if (end == std::string::npos) end = f.size();
            if (end > start) folder.push_back(f.substr(start, end - start));
            start = end + 1;
        }
    }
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
    if (parts.size() != folder.size() + 1) return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (parts[i] != folder[i]) return false;
    const std::string& name = parts.back();
    return name.size() > ext.size() && name.ends_with(ext);
}

// The autosave is listed first among the saves and named as such.
BrowserPin autosavePin(const std::string& folder) {
    return {folder, kAutosaveName, kAutosaveLabel};
}

}  // namespace

void SaveGame() {
    const std::string& folder = shellSession.saveFolder;
    const BrowserPin pin = autosavePin(folder);
    const std::string chosen = fileBrowser(folder, &pin);
    if (chosen == "blah") {
        textPrint("Aborting saving...");
        return;
    }
    if (!isSaveSlot(chosen)) {
        traceEvent("save", JsonObject().add("path", chosen).add("ok", false));
        sysMessageBox("Games are saved only over the .sav files in " + shellSession.saveFolder +
                          ".\nNothing was written to\n" + chosen,
                      "Save refused", {{PAD_CROSS, MB_OK}});
        return;
    }
    saveGameTo(chosen);
}

bool LoadGame() {
    // "./data/saves" as the browser has always been opened for loading.
    const std::string folder =
        "./" + shellSession.saveFolder.substr(0, shellSession.saveFolder.size() - 1);
    const BrowserPin pin = autosavePin(folder);
    return loadGameFrom(fileBrowser(folder, &pin), shellSession.difficulty);
}
