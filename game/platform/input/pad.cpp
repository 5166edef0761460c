// The controller record and its auto-repeat rule.

#include <utility>

#include "platform/input/input.h"
#include "platform/system/system.h"

PadKeys padKeys;

namespace {
uint64_t samplesRead = 0;
}  // namespace

uint64_t padSampleCount() { return samplesRead; }

void padApplySample(PadKeys& pad, uint32_t newHeld) {
    const uint32_t oldHeld = pad.held;
    pad.pressed = newHeld & ~oldHeld;
    pad.released = oldHeld & ~newHeld;
    if (newHeld == oldHeld) {
        ++pad.repeatCounter;
        // While the whole set stays the same, the repeatable buttons count as
        // newly pressed at the delay and then every interval.
        if (pad.repeatInterval > 0 && pad.repeatCounter >= pad.repeatDelay &&
            (pad.repeatCounter - pad.repeatDelay) % pad.repeatInterval == 0) {
            pad.pressed |= newHeld & pad.repeatMask;
        }
    } else {
        pad.repeatCounter = 0;
    }
    pad.held = newHeld;
}

bool padTypedCharAllowed(char c) {
    return (c >= 0x20 && c <= 0x7E) || c == kTypedBackspace || c == kTypedEnter ||
           c == kTypedEscape;
}

void padReadKeys() {
    inputPumpLiveEvents();
    PadSample sample = inputNextSample();
    ++samplesRead;
    padApplySample(padKeys, sample.buttons);
    padKeys.typed = std::move(sample.typed);
}
