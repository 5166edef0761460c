// Music chosen in the pause menu, through the real program: an MP3 put in the
// memory stick's MUSIC folder is picked, plays when play resumes, and loops.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"
#include "trace_reader.h"

namespace fs = std::filesystem;

namespace {
// RMS of the left channel of a 16-bit stereo WAV between two times (seconds).
double rmsBetween(const fs::path& wav, double from, double to) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return -1;
    const int16_t* s = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    const size_t frames = (bytes.size() - 44) / 4;
    const size_t a = size_t(from * 44100), b = std::min(frames, size_t(to * 44100));
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[2 * i]) * s[2 * i];
    return b > a ? std::sqrt(sum / double(b - a)) : -1;
}
}  // namespace

TEST(MusicChoiceFlow, PickedMp3PlaysAfterResumingAndLoops) {
    const support::TempDir dir("tuk_musicflow");
    fs::create_directories(dir / "ms0" / "MUSIC");
    // A two-second tone encoded by a real MP3 encoder.
    ASSERT_EQ(
        std::system(("sox -n -r 44100 -c 2 '" + (dir / "tone.wav").string() +
                     "' synth 2 sine 440 vol 0.5 && lame --quiet '" + (dir / "tone.wav").string() +
                     "' '" + (dir / "ms0/MUSIC/song.mp3").string() + "'")
                        .c_str()),
        0);
    const std::string script =
        "- x5\nSTART\n- x2\n"     // pause
        "DOWN\n-\nDOWN\n-\n"      // to Music
        "CROSS\n- x3\n"           // the browser on ms0:/MUSIC
        "DOWN\n-\nCROSS\n- x3\n"  // past ".." to song.mp3
        "CROSS\n- x5\n"           // the box showing the chosen path
        "START\n- x400\n";        // resume: the MP3 plays
    support::writeFile(dir / "input.txt", script);
    const std::string map = std::string(TUK_GAMEDIR) + "/data/maps/tuk_story/level_1.map";
    const support::ProgramResult ran = support::runGame(
        {"--headless", "--skip-intro", "--seed", "1", "--game-dir", TUK_GAMEDIR, "--ms-root",
         dir.file("ms0"), "--map", map, "--input", dir.file("input.txt"), "--trace",
         dir.file("trace.jsonl"), "--audio-out", dir.file("out.wav")});
    ASSERT_FALSE(ran.timedOut);
    ASSERT_EQ(ran.status, 0) << ran.err;

    bool boxShowsPath = false, loaded = false, played = false;
    int lastMusicFlag = 0;
    for (const std::string& line : support::readTraceFile(dir / "trace.jsonl")) {
        if (line.find("\"messageBox\"") != std::string::npos &&
            line.find("ms0:/MUSIC/song.mp3") != std::string::npos)
            boxShowsPath = true;
        if (line.find("\"event\":\"mp3\"") != std::string::npos) {
            if (line.find("\"op\":\"load\"") != std::string::npos &&
                line.find("\"ok\":true") != std::string::npos)
                loaded = true;
            if (line.find("\"op\":\"play\"") != std::string::npos && loaded) played = true;
        }
        if (support::isPassRecord(line) && support::hasField(line, "musicFlag"))
            lastMusicFlag = support::intField(line, "musicFlag");
    }
    EXPECT_TRUE(boxShowsPath);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(played);
    EXPECT_EQ(lastMusicFlag, 1);
    // The background music is nearly silent while the MP3 is the music, so
    // the tone dominates; it is still there after the two-second file ended.
    const double early = rmsBetween(dir / "out.wav", 0.0, 0.05);
    const double playing = rmsBetween(dir / "out.wav", 1.0, 1.5);
    const double looped = rmsBetween(dir / "out.wav", 3.5, 4.0);
    EXPECT_GT(playing, 5000);
    EXPECT_GT(looped, 5000);
    EXPECT_GT(playing, early);
}

// Picking an MP3 makes it the music for this run only: the "BackGround Music"
// option the player keeps in settings.ini stays on, and the next start plays
// the background music.
TEST(MusicChoiceFlow, PickedMp3LeavesTheMusicOptionOnForTheNextStart) {
    const support::TempDir dir("tuk_musicoption");
    // Any file does: the choice makes the MP3 player the music whether or
    // not the file decodes.
    support::writeFile(dir / "ms0" / "MUSIC" / "song.mp3", std::string(64, '\0'));
    support::writeFile(dir / "config" / "settings.ini", "[game]\nmusic = on\n");
    const std::string map = std::string(TUK_GAMEDIR) + "/data/maps/tuk_story/level_1.map";
    auto run = [&](const std::string& name, const std::string& script) {
        support::writeFile(dir / (name + ".txt"), script);
        const support::ProgramResult ran = support::runGame(
            {"--headless", "--skip-intro", "--seed", "1", "--game-dir", TUK_GAMEDIR, "--ms-root",
             dir.file("ms0"), "--config-dir", dir.file("config"), "--map", map, "--input",
             dir.file(name + ".txt"), "--trace", dir.file(name + ".jsonl")});
        EXPECT_FALSE(ran.timedOut);
        EXPECT_EQ(ran.status, 0) << ran.err;
        std::vector<int> musicFlags;
        for (const std::string& line : support::readTraceFile(dir / (name + ".jsonl")))
            if (support::isPassRecord(line) && support::hasField(line, "musicFlag"))
                musicFlags.push_back(support::intField(line, "musicFlag"));
        return musicFlags;
    };

    const std::vector<int> first = run("pick",
                                       "- x5\nSTART\n- x2\n"     // pause
                                       "DOWN\n-\nDOWN\n-\n"      // to Music
                                       "CROSS\n- x3\n"           // the browser on ms0:/MUSIC
                                       "DOWN\n-\nCROSS\n- x3\n"  // past ".." to song.mp3
                                       "CROSS\n- x5\n"           // the box showing the chosen path
                                       "START\n- x20\n");        // resume, then the run ends
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), 1) << "the MP3 is the music when the first run ends";
    const std::string settings = support::readFile(dir / "config" / "settings.ini");
    EXPECT_NE(settings.find("music = on\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("music = off"), std::string::npos) << settings;

    const std::vector<int> second = run("again", "- x30\n");
    ASSERT_FALSE(second.empty());
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(second[i], -1) << "the background music is off at pass " << i + 1;
}
