// The configuration store: parsing rules, lookups and the trace it writes.
#include <gtest/gtest.h>

#include "shell/config.h"
#include "spine_fixture.h"

namespace {

using spine::SpineFixture;

// Each test gets a fresh fixture, and load writes the text to gam.cfg so that confLoad reads it
// from disk like a real settings file.
class ConfigTest : public SpineFixture {
protected:
    // Stdout is captured only around confLoad, so out holds exactly the loading trace.
    // GetCapturedStdout also ends the capture before the next load starts.
    std::unique_ptr<ConfDb> load(const std::string& content, std::string* out = nullptr) {
        writeFile("gam.cfg", content);
        testing::internal::CaptureStdout();
        auto db = confLoad("gam.cfg");
        const std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return db;
    }
};

struct LookupCase {
    const char* name;
    const char* file;
    const char* key;
    int expected;
};

// Keys are cut at the first = and keep any blanks before it, so "Maps =12" stores "Maps " and a
// lookup of "Maps" gives 0. Values convert only their leading number, so "  -42abc" gives -42.
const LookupCase kLookups[] = {
    {"blanks in front are skipped", "  Maps=12\n", "Maps", 12},
    {"tab in front is skipped", "\tMaps=7\n", "Maps", 7},
    {"blank before = belongs to the key", "Maps =12\n", "Maps", 0},
    {"key with its blank is found", "Maps =12\n", "Maps ", 12},
    {"comment after a value converts its number", "Debug=1 # on\n", "Debug", 1},
    {"empty value is 0", "Maps=\n", "Maps", 0},
    {"first of two equal keys wins", "Maps=3\nMaps=9\n", "Maps", 3},
    {"last line without line feed", "Debug=0\nMaps=20", "Maps", 20},
    {"keys are case-sensitive", "maps=5\n", "Maps", 0},
    {"comment line is no entry", "#Maps=5\n", "#Maps", 0},
    {"hash inside a line is text", "A#b=4\n", "A#b", 4},
    {"carriage return is not white space", "Maps=15\r\n", "Maps", 15},
    {"sign and blanks in the value", "Maps=  -42abc\n", "Maps", -42},
    {"no digits convert to 0", "Maps=abc\n", "Maps", 0},
    {"huge value saturates", "Maps=99999999999999\n", "Maps", 2147483647},
    {"further = belong to the value", "Maps==3\n", "Maps", 0},
    {"line without = is skipped", "garbage\nMaps=8\n", "Maps", 8},
};

TEST_F(ConfigTest, LookupsFollowTheLineRules) {
    // SCOPED_TRACE names the failing case, because every case reloads its own file in this one
    // test.
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.name);
        auto db = load(c.file);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(confGetInt(c.key, db.get()), c.expected);
    }
}

TEST_F(ConfigTest, TraceLinesAreExact) {
    std::string out;
    auto db = load("# settings\n\n  Maps=12\nDebug=1 # on\n", &out);
    ASSERT_NE(db, nullptr);
    // The 35 bytes are 11 for "# settings\n", 1 for the blank line, 10 for "  Maps=12\n" and 13
    // for "Debug=1 # on\n". Comment and blank lines get no Conf line, and entries are numbered
    // from 1.
    EXPECT_EQ(out,
              "Loading started\n"
              "File Opened = [gam.cfg]\n"
              "File Size = [35bytes]\n"
              "Conf 1)[Maps]=[12]\n"
              "Conf 2)[Debug]=[1 # on]\n"
              "DB made with 2 configs\n");
    EXPECT_EQ(db->entryCount, 2);
    EXPECT_EQ(db->sourcePath, "gam.cfg");
    // The stored value keeps the trailing comment text word for word, even though confGetInt reads
    // only the 1.
    EXPECT_EQ(db->values[1], "1 # on");
}

TEST_F(ConfigTest, OnlyCommentsAndBlanksGiveAnEmptyStore) {
    std::string out;
    auto db = load("# one\n\n   \n\t# two\n", &out);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->entryCount, 0);
    EXPECT_EQ(confGetInt("Maps", db.get()), 0);
    EXPECT_TRUE(out.ends_with("DB made with 0 configs\n")) << out;
}

TEST_F(ConfigTest, MissingFileGivesNoStoreAndZeroLookups) {
    testing::internal::CaptureStdout();
    auto db = confLoad("gam.cfg");
    // Without a file there is no store, and the trace stops after the failure line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading started\nFailed to open file \n");
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(confGetInt("Maps", nullptr), 0);
}

TEST_F(ConfigTest, OverLongKeysValuesAndLinesAreTruncated) {
    const std::string longKey(300, 'k');
    const std::string longValue = "7" + std::string(299, '0');
    const std::string longLine = "Line=" + std::string(2500, '9');
    // Stderr is captured and thrown away, so truncation warnings stay out of the test output.
    testing::internal::CaptureStderr();
    auto db = load(longKey + "=1\nKey=" + longValue + "\n" + longLine + "\nMaps=4\n");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(db, nullptr);
    // Four entries means the rest of the 2500-character line did not become extra entries, and
    // Maps after it is still read.
    ASSERT_EQ(db->entryCount, 4);
    EXPECT_EQ(db->keys[0], longKey.substr(0, CONF_MAX_TEXT));
    EXPECT_EQ(db->values[1].size(), size_t(CONF_MAX_TEXT));
    EXPECT_EQ(db->values[2].size(), size_t(CONF_MAX_TEXT));
    EXPECT_EQ(confGetInt(longKey.substr(0, CONF_MAX_TEXT), db.get()), 1);
    EXPECT_EQ(confGetInt("Maps", db.get()), 4);
}

TEST_F(ConfigTest, EntriesPastTheLastSlotAreIgnored) {
    std::string file;
    for (int i = 0; i < 300; ++i) file += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    testing::internal::CaptureStderr();
    auto db = load(file);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(db, nullptr);
    // The first CONF_MAX_ENTRIES lines, K0 to K254, fill every slot, so K255 and later are dropped
    // and read as 0.
    EXPECT_EQ(db->entryCount, CONF_MAX_ENTRIES);
    EXPECT_EQ(confGetInt("K254", db.get()), 254);
    EXPECT_EQ(confGetInt("K255", db.get()), 0);
}

}  // namespace
