// Name entry: the modal screen on which the pilot spells a ten-character name
// with the direction pad or types it on the keyboard, or takes over the name
// saved last time.
#include "shell/name_entry.h"
#include "shell/first_word.h"

#include <cstdio>
#include <string>

#include "platform/kit.h"
#include "platform/system/trace.h"
#include "play/resources.h"
#include "shell/shell_state.h"

namespace {

constexpr const char* NAME_FILE = "name.cfg";
constexpr size_t LAST_NAME_MAX = 49;
constexpr int NAME_LENGTH = 10;
constexpr int TABLE_SIZE = 37;
constexpr char CHARACTERS[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
static_assert(sizeof(CHARACTERS) - 1 == TABLE_SIZE);

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLUE = 0xFFFF0000u;
constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t BLACK = 0xFF000000u;

// The cursor column moves 7 pixels per place while the font is 8 wide, so the
// red cursor character drifts left of its letter along the name (deliberate).
constexpr int FIRST_COLUMN = 190;
constexpr int COLUMN_STEP = 7;
constexpr int REFRESHES_AFTER_SAVE = 23;

enum Answer { NO = 1, YES = 2 };

struct Screen {
    int letters[NAME_LENGTH] = {};
    int position = 0;
    int column = FIRST_COLUMN;
    int answer = NO;
    int blink = 0;
    bool confirming = false;
    bool confirmLastName = false;
    std::string lastName;

    std::string nameText() const {
        std::string s;
        for (int l : letters) s += CHARACTERS[l];
        return s;
    }
};

bool pressed(uint32_t button) { return (padKeys.pressed & button) != 0; }

// The table index of a typed character, or -1 when a name cannot hold it.
// Lower-case letters stand for their capitals.
int tableIndex(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (int i = 0; i < TABLE_SIZE; ++i)
        if (CHARACTERS[i] == c) return i;
    return -1;
}

bool typedEscape() { return padKeys.typed.find(kTypedEscape) != std::string::npos; }

void openConfirmation(Screen& s, bool lastName) {
    s.confirming = true;
    s.confirmLastName = lastName;
    s.answer = NO;
}

// Typed text in the editing view: a character of the table goes in at the
// cursor, which moves on (and stays on the last place); Backspace clears the
// character before the cursor, or the one under it when the cursor stands
// on a character (the last place of a full name, say); Enter is X. What is
// typed after Enter in the same sample is dropped.
void typeInEditing(Screen& s) {
    for (const char c : padKeys.typed) {
        if (c == kTypedEnter) {
            openConfirmation(s, false);
            return;
        }
        if (c == kTypedBackspace) {
            if (s.letters[s.position] == 0 && s.position > 0) {
                s.position -= 1;
                s.column -= COLUMN_STEP;
            }
            s.letters[s.position] = 0;
            continue;
        }
        const int index = tableIndex(c);
        if (index < 0) continue;
        s.letters[s.position] = index;
        if (s.position < NAME_LENGTH - 1) {
            s.position += 1;
            s.column += COLUMN_STEP;
        }
    }
}

void say(uint32_t color, int x, int y, const std::string& text) {
    textSetColor(color);
    textPrintAt(x, y, text);
}

void drawBackground(Screen& s) {
    Image* img = s.blink < 10 ? res.namer1_bgd : res.namer2_bgd;
    if (img) gfxDrawImage(img);
    if (s.blink >= 19) s.blink = 0;
}

void editingView(Screen& s) {
    const std::string name = s.nameText();
    say(BLUE, FIRST_COLUMN, 120, name);
    say(RED, s.column, 120, std::string(1, CHARACTERS[s.letters[s.position]]));
    say(BLUE, 200, 10, "Name Entry");
    say(WHITE, 190, 123, "__________");
    say(WHITE, 10, 220, "CONTROLS");
    say(BLUE, 10, 230, "Up and Down to change letter/number");
    say(BLUE, 10, 240, "Left and Right to change letter placement");
    say(BLUE, 10, 250, "L to use Last name entered");
    say(BLUE, 10, 260, "X to Confirm name");
    say(WHITE, 10, 190, "Last Name Used, ");
    say(RED, 10, 200, s.lastName);

    int& letter = s.letters[s.position];
    if (pressed(PAD_UP) && --letter < 0) letter = TABLE_SIZE - 1;
    if (pressed(PAD_DOWN) && ++letter > TABLE_SIZE - 1) letter = 0;

    if (pressed(PAD_LEFT) && s.position > 0) {
        s.position -= 1;
        s.column -= COLUMN_STEP;
    }
    if (pressed(PAD_RIGHT) && s.position < NAME_LENGTH - 1) {
        s.position += 1;
        s.column += COLUMN_STEP;
    }

    // L wins over X when both are pressed; the view always opens on "No".
    if (pressed(PAD_CROSS)) openConfirmation(s, false);
    if (pressed(PAD_L)) openConfirmation(s, true);
    if (!s.confirming) typeInEditing(s);
}

void saveSpelledName(const std::string& name) {
    say(RED, 350, 250, "Saving...");
    std::string err;
    if (!sysWriteFileAtomic(NAME_FILE, name.data(), name.size(), &err)) {
        textPrint("can't open name.cfg");
        std::fprintf(stderr, "name entry: cannot write %s: %s\n", NAME_FILE, err.c_str());
    }
    shellSession.pilotName = name;
}

// True when the name has been confirmed and the screen is done.
bool confirmationView(Screen& s) {
    say(WHITE, 180, 130, "Are you sure");
    say(WHITE, 175, 140, "This name is OK?");
    say(WHITE, 10, 260, "Press X");
    say(RED, 187, 150, s.confirmLastName ? s.lastName : s.nameText());
    say(s.answer == NO ? RED : WHITE, 170, 200, "No");
    say(s.answer == YES ? RED : WHITE, 230, 200, "Yes");

    if (pressed(PAD_RIGHT))
        s.answer = YES;
    else if (pressed(PAD_LEFT))
        s.answer = NO;

    // Typed: Y and N choose, Enter is X, Backspace goes back to editing.
    bool confirm = pressed(PAD_CROSS);
    for (const char c : padKeys.typed) {
        if (confirm) break;
        if (c == 'Y' || c == 'y') s.answer = YES;
        if (c == 'N' || c == 'n') s.answer = NO;
        if (c == kTypedEnter) confirm = true;
        if (c == kTypedBackspace) {
            s.confirming = false;
            return false;
        }
    }
    if (!confirm) return false;
    if (s.answer != YES) {
        s.confirming = false;
        return false;
    }
    if (s.confirmLastName)
        shellSession.pilotName = s.lastName;  // the name file is left as it is
    else
        saveSpelledName(s.nameText());
    for (int i = 0; i < REFRESHES_AFTER_SAVE; ++i) sysWaitVblank();
    return true;
}

}  // namespace

void nameEntry() {
    traceEvent("screen", JsonObject().add("kind", "nameEntry").add("path", NAME_FILE));

    // The keyboard types while the screen is open and stops on every way out.
    struct TextWanted {
        TextWanted() { padWantText(true); }
        ~TextWanted() { padWantText(false); }
        TextWanted(const TextWanted&) = delete;
        TextWanted& operator=(const TextWanted&) = delete;
    } textWanted;

    Screen s;
    if (!readFirstWord(NAME_FILE, s.lastName, LAST_NAME_MAX)) {
        textPrint("can't open name.cfg");
        s.lastName.clear();
    }
    if (sysQuitRequested) return;

    for (;;) {
        gfxStartDrawing();
        padReadKeys();
        s.blink += 1;
        gfxClearScreen(BLACK);
        drawBackground(s);

        // Circle (or Escape typed) backs out from either view; nothing is
        // saved. The open frame is finished by the caller's main loop.
        if (pressed(PAD_CIRCLE) || typedEscape()) return;

        if (s.confirming) {
            if (confirmationView(s)) return;
        } else {
            editingView(s);
        }

        gfxEndDrawing();
        gfxSyncFrame();
        sndFrameUpdate();
        if (sysQuitRequested) return;
    }
}
