// The kit's trigonometry (float and integer tables).
#include <cmath>
#include <numbers>

#include "platform/system/system.h"

namespace {

// 16384 x cos and sin of each whole degree 0..360, truncated towards zero.
struct TrigTables {
    int cos[361];
    int sin[361];
    TrigTables() {
        for (int d = 0; d <= 360; ++d) {
            const double r = d * (std::numbers::pi / 180.0);
            cos[d] = truncExact(16384.0 * std::cos(r));
            sin[d] = truncExact(16384.0 * std::sin(r));
        }
    }
    // Truncation of the exact value: at 30, 60, ... degrees the product is a
    // whole number that rounding in cos/sin may leave a hair below
    // (16384 x sin 30 comes out as 8191.9999...), which must stay 8192.
    static int truncExact(double v) {
        const double nearest = std::round(v);
        if (std::fabs(v - nearest) < 1e-6) return int(nearest);
        return int(std::trunc(v));
    }
};

const TrigTables& tables() {
    static const TrigTables t;
    return t;
}

int wrapDegrees(int angle) {
    const int a = angle % 360;
    return a < 0 ? a + 360 : a;
}

}  // namespace

float mathCosDeg(float angle, float radius) {
    return float(double(radius) * std::cos(double(angle) * (std::numbers::pi / 180.0)));
}

float mathSinDeg(float angle, float radius) {
    return float(double(radius) * std::sin(double(angle) * (std::numbers::pi / 180.0)));
}

// The product is shifted arithmetically: negative results round towards minus
// infinity, as the game's particle spread relies on.
int mathCosInt(int angle, int radius) {
    return int((int64_t(radius) * tables().cos[wrapDegrees(angle)]) >> 14);
}

int mathSinInt(int angle, int radius) {
    return int((int64_t(radius) * tables().sin[wrapDegrees(angle)]) >> 14);
}
