// The file browser: a modal, text-only picker that walks folders on the
// memory stick or in the game folder and returns the path of a picked file,
// or "blah" when the player backs out.
#include "shell/file_browser.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/system/trace.h"

int fileChosen = 0;

namespace {

constexpr int SLOTS = 256;  // slot 0 is never used
constexpr int LAST_SLOT = SLOTS - 1;
constexpr int MAX_LISTED = 254;     // entries of a folder that are listed
constexpr size_t MAX_TEXT = 254;    // characters of a name or a path
constexpr size_t MAX_FOLDER = 511;  // characters of the current folder
constexpr int ROWS = 20;
constexpr const char* NOTHING_PICKED = "blah";

constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t DARK_RED = 0xFF0000C8u;

enum class EntryType { None, Folder, File, Parent };

struct Slot {
    bool used = false;
    std::string name;
    std::string path;
    EntryType type = EntryType::None;
    // The full path did not fit and was cut: the entry is shown but cannot
    // be opened or picked, since the cut path could name another file.
    bool pathCut = false;
};

struct Browser {
    std::string folder;
    std::optional<BrowserPin> pin;
    Slot slots[SLOTS];
    int cursor = 1;
    int viewTop = 1;
    std::string result = NOTHING_PICKED;
};

Browser browser;

std::string cut(const std::string& s, size_t max) { return s.size() > max ? s.substr(0, max) : s; }

bool equalsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    return true;
}

}  // namespace

bool naturalLess(const std::string& a, const std::string& b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && digit(a[ie])) ++ie;
            while (je < b.size() && digit(b[je])) ++je;
            size_t is = i, js = j;  // leading zeros do not change the value
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            if (ie - is != je - js) return ie - is < je - js;
            const int c = a.compare(is, ie - is, b, js, je - js);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return (unsigned char)a[i] < (unsigned char)b[j];
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size()) return j < b.size();  // a prefix comes first
    return a < b;  // same value, different zeros: keep a fixed order
}

namespace {

// A folder without a leading "./" or a trailing "/".
std::string plainFolder(std::string f) {
    while (f.size() >= 2 && f.compare(0, 2, "./") == 0) f.erase(0, 2);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// Moves the pinned file to the front of a listing of its folder; true when
// it is there.
bool pinFirst(const std::string& folder, std::vector<DirEntry>& entries) {
    const std::optional<BrowserPin>& pin = browser.pin;
    if (!pin || plainFolder(folder) != plainFolder(pin->folder)) return false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->isDir || it->name != pin->name) continue;
        std::rotate(entries.begin(), it, it + 1);
        return true;
    }
    return false;
}

bool isRoot(const std::string& folder) {
    return equalsIgnoringCase(folder, "ms0:") || equalsIgnoringCase(folder, "ms0:/");
}

void listFolder(const std::string& folder) {
    Browser& b = browser;
    b.viewTop = 1;
    b.folder = cut(folder, MAX_FOLDER);
    for (Slot& s : b.slots) s = Slot{};

    std::vector<DirEntry> entries;  // without "." and ".."
    const bool opened = sysListDir(b.folder, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const DirEntry& x, const DirEntry& y) {
        return naturalLess(x.name, y.name);
    });
    const bool pinned = pinFirst(b.folder, entries);

    int slot = 1;
    if (!isRoot(b.folder)) {
        Slot& parent = b.slots[slot++];
        parent.used = true;
        parent.name = "..";
        parent.path = "doesn't matter";
        parent.type = EntryType::Parent;
    }
    if (!opened) return;

    const size_t count = std::min(entries.size(), size_t(MAX_LISTED));
    for (size_t i = 0; i < count && slot <= LAST_SLOT; ++i) {
        const DirEntry& e = entries[i];
        Slot& s = b.slots[slot++];
        const std::string fullPath = b.folder + "/" + e.name;
        s.used = true;
        s.name = cut(pinned && i == 0 ? b.pin->label : e.name, MAX_TEXT);
        s.path = cut(fullPath, MAX_TEXT);
        s.pathCut = fullPath.size() > MAX_TEXT;
        s.type = e.isDir ? EntryType::Folder : EntryType::File;
    }
}

int lastListedSlot() {
    int last = 0;
    while (last < LAST_SLOT && browser.slots[last + 1].used) ++last;
    return last;
}

void goUp() {
    Browser& b = browser;
    if (b.folder.size() < 6) return;
    const size_t slash = b.folder.rfind('/');
    if (slash == std::string::npos) return;
    // A folder ending in "/" only loses that "/" (deliberate); the cursor
    // keeps its slot number.
    const std::string parent = b.folder.substr(0, slash);
    b.viewTop = 1;
    listFolder(parent);
}

void stepDown() {
    Browser& b = browser;
    if (b.cursor + 1 <= LAST_SLOT && b.slots[b.cursor + 1].used) {
        b.cursor += 1;
        if (b.cursor - b.viewTop >= ROWS) b.viewTop += 1;
    }
}

void stepUp() {
    Browser& b = browser;
    b.cursor -= 1;
    if (b.cursor < b.viewTop) b.viewTop = std::max(1, b.viewTop - 1);
}

void actOnCursor() {
    Browser& b = browser;
    if (b.cursor < 1 || b.cursor > LAST_SLOT) return;
    const Slot slot = b.slots[b.cursor];
    switch (slot.type) {
    case EntryType::Folder:
        if (slot.pathCut) break;
        b.cursor = 2;
        listFolder(slot.path);
        break;
    case EntryType::Parent: goUp(); break;
    case EntryType::File:
        if (!slot.pathCut) b.result = slot.path;
        break;
    case EntryType::None: break;
    }
}

void draw() {
    Browser& b = browser;
    const size_t length = b.folder.size();
    if (length <= 50) {
        textSetColor(WHITE);
        textPrintAt(240 - int(length / 2) * 8, 1, b.folder);
    } else {
        // A long title keeps the colour in effect: after the first frame that
        // is the cursor's dark red (deliberate).
        textPrintAt(40, 1, b.folder.substr(0, 47) + "...");
    }

    const int last = lastListedSlot();
    if (last >= 1 && b.cursor > last) b.cursor = last;
    for (int r = 0; r < ROWS; ++r) {
        const int slot = b.viewTop + r;
        if (slot < 1 || slot > LAST_SLOT || !b.slots[slot].used) continue;
        textPrintAt(50, 50 + 10 * r, b.slots[slot].name);
    }

    textSetColor(DARK_RED);
    textPrintAt(40, 50 + 10 * (b.cursor - b.viewTop), ">");
}

void handleKeys() {
    Browser& b = browser;
    const uint32_t pressed = padKeys.pressed;
    const bool down = pressed & PAD_DOWN;
    const bool up = !down && (pressed & PAD_UP);

    if (down) stepDown();
    if (up) stepUp();
    if (pressed & PAD_CROSS) {
        actOnCursor();
        fileChosen = 1;
    }
    if ((pressed & PAD_TRIANGLE) && !equalsIgnoringCase(b.folder, "ms0:")) {
        b.viewTop = 1;
        b.cursor = 1;
    }
    if (padKeys.held & PAD_SQUARE) {
        if (down) stepDown();
        if (up) stepUp();
    }
    b.cursor = std::clamp(b.cursor, 1, LAST_SLOT);
}

}  // namespace

std::string fileBrowser(const std::string& folder, const BrowserPin* pin) {
    Browser& b = browser;
    traceEvent("screen", JsonObject().add("kind", "browser").add("path", folder));

    b.pin = pin ? std::optional<BrowserPin>(*pin) : std::nullopt;
    listFolder(folder);
    b.result = NOTHING_PICKED;
    padKeys.repeatDelay = 30;
    padKeys.repeatInterval = 5;
    b.viewTop = 1;
    b.cursor = 1;
    fileChosen = 0;
    gfxSetDrawTarget();

    for (;;) {
        gfxStartDrawing();
        padReadKeys();
        gfxClearScreen(BLACK);
        draw();
        handleKeys();

        // The frame in progress is finished by the caller.
        if (b.result != NOTHING_PICKED) return b.result;
        if (padKeys.pressed & PAD_CIRCLE) {
            fileChosen = 0;
            return b.result;
        }

        gfxEndDrawing();
        gfxSyncFrame();
        sndFrameUpdate();
        if (sysQuitRequested) return b.result;
    }
}
