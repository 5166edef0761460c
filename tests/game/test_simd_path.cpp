// TUK_SIMD caps the renderer's instruction-set path: each value picks the
// routines of its path (never more than the processor has), the game says
// on stderr what it draws with, and a value that names no path ends the run
// rather than being ignored.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/gfx_blend.h"
#include "platform/render/simd_path.h"

#include "run_program.h"
#include "temp_dir.h"

namespace {

TEST(SimdPath, TheVariableCapsTheProcessorsBest) {
    // text is the variable's value, nullptr when unset, and best is the processor's best path. The
    // remaining fields are the expected choice: the path picked, whether a valid name was asked
    // for, whether that request was lowered to best, and whether a message is expected.
    struct Case {
        const char* text;
        SimdPath best;
        SimdPath want;
        bool asked, capped, problem;
    };
    // The chosen path is the lower of the request and best, so avx512 on an avx2 processor gives
    // avx2 with capped set. An empty value acts as unset. Matching is exact, so AVX2, sse4.1 and a
    // trailing space are each a problem, and the choice then falls back to best with asked false.
    const Case cases[] = {
        {nullptr, SimdPath::avx512, SimdPath::avx512, false, false, false},
        {nullptr, SimdPath::sse2, SimdPath::sse2, false, false, false},
        {"scalar", SimdPath::avx512, SimdPath::scalar, true, false, false},
        {"sse2", SimdPath::avx512, SimdPath::sse2, true, false, false},
        {"avx2", SimdPath::avx512, SimdPath::avx2, true, false, false},
        {"avx512", SimdPath::avx512, SimdPath::avx512, true, false, false},
        {"avx512", SimdPath::avx2, SimdPath::avx2, true, true, false},
        {"avx2", SimdPath::sse2, SimdPath::sse2, true, true, false},
        {"sse2", SimdPath::scalar, SimdPath::scalar, true, true, false},
        {"", SimdPath::avx2, SimdPath::avx2, false, false, false},
        {"AVX2", SimdPath::avx2, SimdPath::avx2, false, false, true},
        {"sse4.1", SimdPath::avx2, SimdPath::avx2, false, false, true},
        {"avx2 ", SimdPath::avx2, SimdPath::avx2, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.text ? c.text : "(unset)") << " on " << simdPathName(c.best));
        const SimdChoice got = simdChoose(c.text, c.best);
        EXPECT_EQ(got.path, c.want);
        EXPECT_EQ(got.asked, c.asked);
        EXPECT_EQ(got.capped, c.capped);
        EXPECT_EQ(!got.problem.empty(), c.problem) << got.problem;
        // The message must quote the rejected text in single quotes, so a trailing space stays
        // visible in it.
        if (c.problem) {
            EXPECT_NE(got.problem.find(std::string("'") + c.text + "'"), std::string::npos);
        }
    }
}

// The routines of every path this processor has, by name and by the very
// function the variant lists (which the tests of each routine hold to the
// scalar results) hand out.
TEST(SimdPath, EachPathTakesItsOwnRoutines) {
    // Each row names the variant expected for each of the three routine kinds on that path: sse2
    // still uses scalar bilinear and mix, and both avx2 and avx512 use the variant named "sse4.1"
    // for mix.
    struct Want {
        SimdPath path;
        const char *spans, *bilinear, *mix;
    };
    const Want wants[] = {
        {SimdPath::scalar, "scalar", "scalar", "scalar"},
        {SimdPath::sse2, "sse2", "scalar", "scalar"},
        {SimdPath::avx2, "avx2", "avx2", "sse4.1"},
        {SimdPath::avx512, "avx512", "avx512", "sse4.1"},
    };
    const SimdPath best = simdProcessorBest();
    int tried = 0;
    for (const Want& w : wants) {
        // A path above the processor's best is skipped, since its routines could not run here. The
        // > test relies on SimdPath ordering its paths from scalar up to avx512, the same order
        // the capping above depends on.
        if (w.path > best) continue;
        ++tried;
        SCOPED_TRACE(simdPathName(w.path));
        const gfx::SpanBlends spans = gfx::spanBlendsFor(w.path);
        EXPECT_STREQ(spans.name, w.spans);
        // The scalar span routine is compared with the scalar function itself. Any other path is
        // looked up by name in spanBlendVariants, and all three of its function pointers must be
        // the ones that list gives.
        if (w.path == SimdPath::scalar) {
            EXPECT_EQ(spans.colour, &gfx::blendColourSpanScalar);
        } else {
            bool listed = false;
            for (const gfx::SpanBlends& v : gfx::spanBlendVariants())
                if (std::string(v.name) == w.spans) {
                    listed = true;
                    EXPECT_EQ(spans.colour, v.colour);
                    EXPECT_EQ(spans.image, v.image);
                    EXPECT_EQ(spans.imageConst, v.imageConst);
                }
            EXPECT_TRUE(listed);
        }
        const gfx::LerpRuns lerp = gfx::lerpRunFor(w.path);
        EXPECT_STREQ(lerp.name, w.bilinear);
        bool lerpListed = false;
        for (const gfx::LerpRuns& v : gfx::lerpRunVariants())
            if (std::string(v.name) == w.bilinear) lerpListed = v.run == lerp.run;
        EXPECT_TRUE(lerpListed);
        const gfx::MixOvers mix = gfx::mixOverFor(w.path);
        EXPECT_STREQ(mix.name, w.mix);
        bool mixListed = false;
        for (const gfx::MixOvers& v : gfx::mixOverVariants())
            if (std::string(v.name) == w.mix) mixListed = v.mix == mix.mix;
        EXPECT_TRUE(mixListed);
    }
    // tried counts the paths actually checked, so the test fails rather than passing with nothing
    // checked.
    EXPECT_GE(tried, 1);
}

// One headless pass with the intro skipped and seed 1, reading the built game folder and writing
// its memory-stick files inside the given temporary folder.
std::vector<std::string> oneHeadlessPass(const support::TempDir& dir) {
    return {"--headless", "--skip-intro", "--seed",    "1",         "--frames",
            "1",          "--game-dir",   TUK_GAMEDIR, "--ms-root", dir.file("ms0")};
}

// The game itself: what it says it draws with under each value this
// processor can run, and a misspelt value ends it with status 2.
TEST(SimdPath, TheGameReportsThePathOrRefusesTheValue) {
    const support::TempDir dir("tuk_simd_path");
    const SimdPath best = simdProcessorBest();
    for (SimdPath p : {SimdPath::scalar, SimdPath::sse2, SimdPath::avx2, SimdPath::avx512}) {
        if (p > best) continue;
        SCOPED_TRACE(simdPathName(p));
        support::ProgramRun how;
        // For each path the processor has, TUK_SIMD is set to that path's name. The stderr line is
        // built from the same selectors the previous test checked, so it must name exactly the
        // routines the game draws with.
        how.env = {{"TUK_SIMD", simdPathName(p)}};
        const support::ProgramResult r = support::runGame(oneHeadlessPass(dir), how);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string want = std::string("TUK_SIMD=") + simdPathName(p) + ": drawing on the " +
                                 simdPathName(p) + " path (spans " + gfx::spanBlendsFor(p).name +
                                 ", bilinear " + gfx::lerpRunFor(p).name + ", mix " +
                                 gfx::mixOverFor(p).name + ")\n";
        EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
    }
    support::ProgramRun how;
    // avx3 is no path name: the game must stop with status 2 and list the four accepted values.
    how.env = {{"TUK_SIMD", "avx3"}};
    const support::ProgramResult bad = support::runGame(oneHeadlessPass(dir), how);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("TUK_SIMD must be scalar, sse2, avx2 or avx512, not 'avx3'"),
              std::string::npos)
        << bad.err;
    // With the variable unset, stderr must not mention TUK_SIMD at all.
    const support::ProgramResult unset = support::runGame(oneHeadlessPass(dir));
    EXPECT_EQ(unset.status, 0) << unset.err;
    EXPECT_EQ(unset.err.find("TUK_SIMD"), std::string::npos) << "silent unless asked";
}

}  // namespace
