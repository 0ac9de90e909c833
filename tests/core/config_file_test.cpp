/*
 * Checks the settings file from typed values to text and back, in memory and on disk. Most tests
 * set values, write them with to_text, parse the result into a fresh ConfigFile and compare;
 * others feed hand-written text and look at the report of bad lines. Two rules run through them:
 * what a setter accepts must read back unchanged, and what cannot be read is skipped or refused
 * without harming what is already there. The disk tests work in a temporary folder of their own
 * and remove it at the end.
 */
#include "engine/core/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using engine::ConfigFile;
using engine::ErrorCode;

namespace {

// Writes the config out and parses it into a new one, failing the test if the reader complains
// about any line the writer made. EXPECT is used because ASSERT cannot return from a function that
// gives a value.
ConfigFile reread(const ConfigFile& config) {
    ConfigFile again;
    const engine::ConfigReadReport report = again.parse(config.to_text());
    EXPECT_TRUE(report.is_clean()) << report.summary() << "\n" << config.to_text();
    return again;
}

} // namespace

TEST(ConfigFile, TypedValuesReadBackUnchanged) {
    ConfigFile config;
    config.set_bool("audio", "muted", true);
    config.set_int("audio", "volume", -12);
    // The largest 64-bit integer would lose digits if it passed through a double on the way.
    config.set_int("progress", "coins", INT64_MAX);
    config.set_float("audio", "music_db", -6.25);
    config.set_float("display", "scale", 2.0);
    config.set_float("display", "tiny", 1e-300);
    // Has no exact decimal form, so the writer must give enough digits to get the same double
    // back.
    config.set_float("display", "third", 1.0 / 3.0);
    config.set_value("player", "name", "渔夫");
    const ConfigFile again = reread(config);
    // get_value compares the stored type along with the value, which the typed getters would not
    // reveal.
    EXPECT_EQ(again.get_value("audio", "muted"), config.get_value("audio", "muted"));
    EXPECT_EQ(again.get_int("audio", "volume", 0), -12);
    EXPECT_EQ(again.get_int("progress", "coins", 0), INT64_MAX);
    EXPECT_EQ(again.get_value("audio", "music_db"), ConfigFile::Value(-6.25));
    // A real that looks whole stays a real.
    EXPECT_EQ(again.get_value("display", "scale"), ConfigFile::Value(2.0));
    EXPECT_EQ(again.get_float("display", "tiny", 0), 1e-300);
    EXPECT_EQ(again.get_float("display", "third", 0), 1.0 / 3.0);
    EXPECT_EQ(again.get_string("player", "name", ""), "渔夫");
    EXPECT_EQ(again.get_sections(), config.get_sections());
    // Keys come back in the order they were set, not sorted.
    EXPECT_EQ(again.get_section_keys("display"), (std::vector<std::string>{"scale", "tiny", "third"}));
}

TEST(ConfigFile, AwkwardStringsRoundTrip) {
    // Each would be misread if written bare: as a comment, a section, an escape or trimmed blanks.
    // The last holds a real backslash and must not come back as "A stays".
    const std::string values[] = {
            "a = b",           "\"quoted\"",      "line one\nline two", "back\\slash\\",    " padded ",     "",
            "; not a comment", "[not a section]", "tab\tand\r\x01",     "\u3000全角\u3000", "\\u0041 stays"};
    ConfigFile config;
    for (std::size_t i = 0; i < std::size(values); ++i) config.set_string("s", "k" + std::to_string(i), values[i]);
    const ConfigFile again = reread(config);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The fallback differs from every value, so a lost key cannot pass for the empty string.
        EXPECT_EQ(again.get_string("s", "k" + std::to_string(i), "<missing>"), values[i]) << i;
    }
}

TEST(ConfigFile, NonFiniteRealsRoundTrip) {
    ConfigFile config;
    config.set_float("s", "up", std::numeric_limits<double>::infinity());
    config.set_float("s", "down", -std::numeric_limits<double>::infinity());
    config.set_float("s", "none", std::nan(""));
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_float("s", "up", 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(again.get_float("s", "down", 0), -std::numeric_limits<double>::infinity());
    // NaN is not equal to itself, so this needs isnan.
    EXPECT_TRUE(std::isnan(again.get_float("s", "none", 0)));
}

TEST(ConfigFile, BadLinesAreSkippedAndReported) {
    // The byte order mark before the first comment must not spoil that line, and the last line has
    // no newline yet still counts.
    const char* text = "\xEF\xBB\xBF; saved by hand\n"
                       "[audio]\n"
                       "volume = 5\n"
                       "no equals sign\n"
                       "muted = maybe\n"
                       "name = \"unterminated\n"
                       "after = \"x\" junk\n"
                       "bad_escape = \"\\q\"\n"
                       "short_u = \"\\u00\"\n"
                       " = 3\n"
                       "[broken\n"
                       "[]\n"
                       "big = 99999999999999999999\n"
                       "# comment\n"
                       "\n"
                       "music = 0.5\r\n"
                       "[video]\n"
                       "full = true";
    ConfigFile config;
    const engine::ConfigReadReport report = config.parse(text);
    EXPECT_FALSE(report.is_clean());
    EXPECT_NE(report.summary().find("line 4"), std::string::npos) << report.summary();
    std::vector<int> lines;
    for (const auto& bad : report.bad_lines) {
        lines.push_back(bad.line);
        EXPECT_FALSE(bad.reason.empty());
    }
    EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(config.get_int("audio", "volume", 0), 5);
    EXPECT_EQ(config.get_float("audio", "music", 0), 0.5);
    EXPECT_TRUE(config.get_bool("video", "full", false));
    // A bad value leaves no key at all, so a getter will use its fallback.
    EXPECT_FALSE(config.has_section_key("audio", "muted"));
}

TEST(ConfigFile, GettersFallBackOnMissingOrOtherTypes) {
    ConfigFile config;
    config.set_int("s", "whole", 3);
    config.set_string("s", "text", "3");
    // A whole number may be read as a real. The other way round, text such as "3" is not turned
    // into a number, nor a number into text.
    EXPECT_EQ(config.get_float("s", "whole", 0), 3.0);
    EXPECT_EQ(config.get_int("s", "text", -1), -1);
    EXPECT_EQ(config.get_string("s", "whole", "fallback"), "fallback");
    EXPECT_TRUE(config.get_bool("s", "missing", true));
    EXPECT_EQ(config.get_int("nowhere", "whole", 7), 7);
}

TEST(ConfigFile, NamesThatWouldBreakTheFileAreRefused) {
    ConfigFile config;
    EXPECT_FALSE(config.set_int("s", "", 1));
    const char* bad[] = {"a=b", "[x]", "line\nbreak", " padded", "quo\"te", ";semi", "#hash"};
    for (const char* name : bad) {
        EXPECT_FALSE(config.set_int(name, "k", 1)) << name;
        EXPECT_FALSE(config.set_int("s", name, 1)) << name;
    }
    // A refused set must not leave an empty section behind either.
    EXPECT_TRUE(config.get_sections().empty());
    // An empty section name is fine and means the keys before the first header, while an empty key
    // is refused above.
    EXPECT_TRUE(config.set_int("", "top", 1));
    EXPECT_TRUE(config.set_int("音量", "主音量", 2));
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_int("", "top", 0), 1);
    EXPECT_EQ(again.get_int("音量", "主音量", 0), 2);
}

TEST(ConfigFile, LaterDuplicatesWinAndErasingWorks) {
    ConfigFile config;
    // Section a is opened twice, and the second part adds to the first instead of replacing it.
    ASSERT_TRUE(config.parse("[a]\nk = 1\nk = 2\n[b]\nx = 1\n[a]\nj = 3\n").is_clean());
    EXPECT_EQ(config.get_int("a", "k", 0), 2);
    // The repeated k takes the later value but keeps its first place in the order.
    EXPECT_EQ(config.get_section_keys("a"), (std::vector<std::string>{"k", "j"}));
    config.erase_section_key("a", "k");
    EXPECT_FALSE(config.has_section_key("a", "k"));
    config.erase_section("b");
    EXPECT_EQ(config.get_sections(), (std::vector<std::string>{"a"}));
}

TEST(ConfigFile, SaveAndLoadThroughTheDisk) {
    std::string folder = testing::TempDir() + "velmora_config_XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs the string's own buffer.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "settings.cfg";

    ConfigFile config;
    const auto missing = config.load(path);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::FileNotFound);
    // The newline, equals sign and quotes would each break the line if written without escapes.
    config.set_string("player", "motto", "钓 = 乐\n\"!\"");
    ASSERT_TRUE(config.save(path).ok());
    ConfigFile loaded;
    // Put there to show that a load replaces the old contents and does not merge into them.
    loaded.set_int("stale", "k", 1);
    const auto read = loaded.load(path);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(read.value().is_clean());
    EXPECT_FALSE(loaded.has_section("stale"));
    EXPECT_EQ(loaded.get_string("player", "motto", ""), "钓 = 乐\n\"!\"");

    // A folder exists but cannot be read as a file, so the code differs from that of a missing
    // one.
    const auto unreadable = loaded.load(folder);
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().code, ErrorCode::CannotRead);
    // The failed load has left the values read earlier in place.
    EXPECT_TRUE(loaded.has_section("player"));
    const std::filesystem::path in_the_way = std::filesystem::path(folder) / "dir.cfg";
    std::filesystem::create_directory(in_the_way);
    const auto blocked = config.save(in_the_way);
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().code, ErrorCode::CannotWrite);
    std::filesystem::remove_all(folder);
}

TEST(ConfigFile, AwkwardKeysRoundTripWithoutMerging) {
    // Each key sits beside a plain "k" in the same section, first in the file where that matters: a key
    // that read back changed would merge with it or vanish.
    const char* bom = "\xEF\xBB\xBF";
    const std::string keys[] = {
            std::string(bom) + "k",
            std::string(bom),
            std::string(bom) + bom + "k",
            std::string("k") + bom,
            std::string(bom) + "键 名",
            "\u00A0k", // a no-break space is not a blank the reader trims
            "k\u200B", // nor is a zero-width space
            "\\u0041", // a backslash in a bare key is just a backslash
            "a b",
            "é",
    };
    // In the unnamed section the first key also opens the file, where a leading mark could be
    // taken for the file's own.
    for (const char* section : {"", "s"}) {
        for (const std::string& key : keys) {
            ConfigFile config;
            ASSERT_TRUE(config.set_int(section, key, 1)) << key;
            // If the first key lost its mark it would become this one, and the key list would be
            // one name short.
            ASSERT_TRUE(config.set_int(section, "k", 2));
            // The value starts with the mark as well, to show that values keep it too.
            ASSERT_TRUE(config.set_string(section, "v", bom + key));
            const std::string text = config.to_text();
            const ConfigFile again = reread(config);
            EXPECT_EQ(again.get_section_keys(section), (std::vector<std::string>{key, "k", "v"})) << text;
            EXPECT_EQ(again.get_int(section, key, 0), 1) << text;
            EXPECT_EQ(again.get_int(section, "k", 0), 2) << text;
            EXPECT_EQ(again.get_string(section, "v", ""), bom + key) << text;
        }
    }
}

TEST(ConfigFile, OnlyTheFilesOwnFirstBytesAreAByteOrderMark) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        std::int64_t value;
    };
    // One leading mark is dropped and a second belongs to the key. An escaped or quoted mark is
    // also part of the key, even on the first line.
    const Case cases[] = {
            {"\xEF\xBB\xBFk = 1\n", "", "k", 1},
            {"\xEF\xBB\xBF\xEF\xBB\xBFk = 1\n", "", "\xEF\xBB\xBFk", 1},
            {"\"\\ufeffk\" = 2\n", "", "\xEF\xBB\xBFk", 2},
            {"\xEF\xBB\xBF\"\xEF\xBB\xBFk\" = 3\n", "", "\xEF\xBB\xBFk", 3},
            {"[s]\n  \"quoted\"=4", "s", "quoted", 4},
            {"[s]\n\"\xEF\xBB\xBF\" = 5\n", "s", "\xEF\xBB\xBF", 5},
    };
    for (const Case& c : cases) {
        ConfigFile config;
        const engine::ConfigReadReport report = config.parse(c.text);
        EXPECT_TRUE(report.is_clean()) << c.text << ": " << report.summary();
        EXPECT_EQ(config.get_section_keys(c.section), (std::vector<std::string>{c.key})) << c.text;
        EXPECT_EQ(config.get_int(c.section, c.key, 0), c.value) << c.text;
    }
}

TEST(ConfigFile, QuotedKeysAreHeldToTheSameRules) {
    struct Case {
        const char* line;
        const char* reason_part;
    };
    // Quotes do not let in a name that a setter would refuse. After the closing quote only an
    // equals sign may follow, so "junk" there is reported as a missing one.
    const Case cases[] = {
            {"\"a=b\" = 1", "bad key"},        {"\" padded\" = 1", "bad key"},    {"\"\" = 1", "bad key"},
            {"\"nul\\u0000\" = 1", "bad key"}, {"\"k\" junk = 1", "no '='"},      {"\"k\" 1", "no '='"},
            {"\"k = 1", "closing quote"},      {"\"\\q\" = 1", "unknown escape"},
    };
    for (const Case& c : cases) {
        ConfigFile config;
        const engine::ConfigReadReport report = config.parse(c.line);
        ASSERT_EQ(report.bad_lines.size(), 1u) << c.line;
        EXPECT_NE(report.bad_lines.front().reason.find(c.reason_part), std::string::npos)
                << c.line << ": " << report.bad_lines.front().reason;
        // The rejected line must not create even the unnamed section.
        EXPECT_TRUE(config.get_sections().empty()) << c.line;
    }
}

TEST(ConfigFile, ManyKeysAndSectionsStayFindableThroughErasing) {
    ConfigFile config;
    std::string text;
    // Enough entries that a lookup walking the whole list for each line would be felt in the run
    // time.
    for (int i = 0; i < 20000; ++i) text += "[s" + std::to_string(i) + "]\nk = " + std::to_string(i) + "\n";
    text += "[big]\n";
    for (int i = 0; i < 20000; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    // Sets every even key a second time, so k4 becomes -1 and k5 stays 5 while the number of keys
    // remains 20000.
    for (int i = 0; i < 20000; i += 2) text += "k" + std::to_string(i) + " = -1\n";
    ASSERT_TRUE(config.parse(text).is_clean());
    // The 20000 numbered sections and big.
    EXPECT_EQ(config.get_sections().size(), 20001u);
    EXPECT_EQ(config.get_section_keys("big").size(), 20000u);
    EXPECT_EQ(config.get_int("big", "k4", 0), -1);
    EXPECT_EQ(config.get_int("big", "k5", 0), 5);

    // Erased near the front, so almost every later entry moves up and any stored positions must
    // follow.
    config.erase_section("s10");
    config.erase_section("s0");
    config.erase_section_key("big", "k0");
    config.erase_section_key("big", "k7");
    EXPECT_FALSE(config.has_section("s10"));
    // The direct neighbour of an erased section: a position off by one would give 12 or nothing
    // here.
    EXPECT_EQ(config.get_int("s11", "k", -1), 11);
    EXPECT_EQ(config.get_int("s19999", "k", -1), 19999);
    EXPECT_FALSE(config.has_section_key("big", "k7"));
    EXPECT_EQ(config.get_int("big", "k8", 0), -1);
    EXPECT_EQ(config.get_int("big", "k19999", 0), 19999);
    EXPECT_EQ(config.get_sections().front(), "s1");
    EXPECT_EQ(config.get_section_keys("big").front(), "k1");

    // Setting after erasing lands at the end and reads back as set.
    ASSERT_TRUE(config.set_int("s0", "k", 100));
    ASSERT_TRUE(config.set_int("big", "k7", 700));
    EXPECT_EQ(config.get_sections().back(), "s0");
    EXPECT_EQ(config.get_section_keys("big").back(), "k7");
    const ConfigFile again = reread(config);
    EXPECT_EQ(again.get_sections(), config.get_sections());
    EXPECT_EQ(again.get_int("big", "k7", 0), 700);
    EXPECT_EQ(again.get_int("s0", "k", 0), 100);
}

TEST(ConfigFile, FilesOverTheCapAreNeitherReadNorWritten) {
    std::string folder = testing::TempDir() + "velmora_config_XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path path = std::filesystem::path(folder) / "settings.cfg";

    // A comment line padded to the cap exactly still loads; one byte more does not.
    auto padded = [](std::size_t size) {
        std::string text = "[a]\nk = 1\n;";
        // The text ends in a semicolon, so the padding only lengthens a comment and the content
        // stays k = 1.
        text.resize(size, 'x');
        return text;
    };
    // The stream is a temporary, so it is flushed and closed before the load on the next lines.
    std::ofstream(path, std::ios::binary) << padded(ConfigFile::MAX_FILE_BYTES);
    ConfigFile config;
    ASSERT_TRUE(config.load(path).ok());
    EXPECT_EQ(config.get_int("a", "k", 0), 1);

    std::ofstream(path, std::ios::binary) << padded(ConfigFile::MAX_FILE_BYTES + 1);
    const auto refused = config.load(path);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::TooLarge);
    // The message names the file, so whoever reads it knows which one was refused.
    EXPECT_NE(refused.error().message.find("settings.cfg"), std::string::npos) << refused.error().message;
    // A refused load keeps the values already held.
    EXPECT_EQ(config.get_int("a", "k", 0), 1);

    // A save that would pass the cap keeps the previous file.
    ConfigFile small;
    small.set_int("a", "k", 2);
    ASSERT_TRUE(small.save(path).ok());
    ConfigFile huge;
    // The value alone fills the cap, so the header and key around it push the text over.
    huge.set_string("a", "k", std::string(ConfigFile::MAX_FILE_BYTES, 'x'));
    const auto not_written = huge.save(path);
    ASSERT_FALSE(not_written.ok());
    EXPECT_EQ(not_written.error().code, ErrorCode::TooLarge);
    ConfigFile kept;
    ASSERT_TRUE(kept.load(path).ok());
    // The small file's 2 is still there, so the size was checked before the old file was touched.
    EXPECT_EQ(kept.get_int("a", "k", 0), 2);
    std::filesystem::remove_all(folder);
}
