// Full-screen pictures (the sponsor logo, bonus, end and credits pictures):
// fade in from black, hold, fade out.
#include "shell/logo.h"

#include "platform/kit.h"
#include "platform/system/trace.h"

namespace {
enum class Phase { FadeIn, Hold, FadeOut };
constexpr uint32_t kBlack = 0xFF000000;
}  // namespace

int showLogo(int fadeStep, int hold, const std::string& path) {
    Image* picture = gfxLoadImage(path, PF_8888);
    if (!picture) return 1;
    traceEvent("screen", JsonObject().add("kind", "logo").add("path", path));
    if (sysQuitRequested) {
        gfxDeleteImage(picture);
        return 0;
    }

    gfxStartDrawing();
    gfxClearScreen(kBlack);
    padReadKeys();
    Phase phase = Phase::FadeIn;
    int level = 255;
    int counter = hold;

    for (;;) {
        switch (phase) {
        case Phase::FadeIn:
            level -= fadeStep;
            if (level <= 0) {
                level = 0;
                phase = Phase::Hold;
            }
            break;
        case Phase::Hold:
            --counter;
            // A hold of 0 or less never reaches exactly 0: it waits for Cross.
            if (counter == 0 || (counter < 0 && (padKeys.pressed & PAD_CROSS)))
                phase = Phase::FadeOut;
            break;
        case Phase::FadeOut:
            level += fadeStep;
            if (level >= 255) {
                // The open frame is finished by the caller's main loop.
                gfxDeleteImage(picture);
                return 0;
            }
            break;
        }

        gfxDrawImage(picture);
        gfxFillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, (uint32_t)level << 24);

        if (padKeys.pressed & PAD_START) {
            gfxDeleteImage(picture);
            return 0;
        }

        gfxEndDrawing();
        gfxSyncFrame();
        sndFrameUpdate();
        if (sysQuitRequested) {
            gfxDeleteImage(picture);
            return 0;
        }

        gfxStartDrawing();
        gfxClearScreen(kBlack);
        padReadKeys();
    }
}
