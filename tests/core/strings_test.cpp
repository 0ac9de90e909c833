/*
 * Checks the UTF-8 codec and the text helpers built around it. Decoding is held to a shared table
 * of malformed sequences, both as a whole and piece by piece, and encoding is tried at the borders
 * between byte lengths. The remaining tests fix what searching, splitting, trimming, number
 * parsing and case folding do with empty, partial and non-ASCII input.
 */
#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/utf8_bad_sequences.h"

using namespace engine;

// The four characters take 1, 2, 3 and 4 bytes, so the length of 4 counts code points and not the
// ten bytes.
TEST(Utf8Decode, ReadsEveryEncodingLength) {
    const std::string text = "a\xC3\xA9\xE9\xB1\xBC\xF0\x9F\x90\x9F"; // a é 鱼 🐟
    EXPECT_EQ(utf8_to_code_points(text), (std::u32string{U'a', U'\u00e9', U'\u9c7c', U'\U0001F41F'}));
    EXPECT_EQ(utf8_length(text), 4u);
    EXPECT_EQ(utf8_from_code_points(utf8_to_code_points(text)), text);
}

TEST(Utf8Decode, MalformedBytesBecomeReplacementCharacters) {
    for (const velmora_test::BadUtf8Case& c : velmora_test::BAD_UTF8_CASES) {
        EXPECT_EQ(utf8_to_code_points(c.bytes), c.code_points) << testing::PrintToString(c.bytes);
        EXPECT_EQ(utf8_length(c.bytes), c.code_points.size());
        // Every piece, good or bad, is consumed whole and at least one byte at a time.
        std::size_t offset = 0, pieces = 0;
        // Stepping by the reported length must land exactly on the end. A length of 0 inside the
        // text would loop forever, hence the ASSERT.
        while (offset < c.bytes.size()) {
            std::size_t length = utf8_decode(c.bytes, offset).length;
            ASSERT_GE(length, 1u);
            offset += length;
            ++pieces;
        }
        EXPECT_EQ(offset, c.bytes.size());
        EXPECT_EQ(pieces, c.code_points.size());
    }
}

TEST(Utf8Decode, NeverReadsPastTheEnd) {
    const std::string text = "\xF0\x9F\x90\x9F";
    // A view cut inside the sequence must not see the bytes after the cut.
    EXPECT_EQ(utf8_decode(std::string_view(text).substr(0, 2)).code_point, REPLACEMENT_CHARACTER);
    // Length 0 marks the end of the text, at the offset just past the last byte as well as far
    // beyond it.
    EXPECT_EQ(utf8_decode(text, 4).length, 0u);
    EXPECT_EQ(utf8_decode(text, 99).length, 0u);
}

// 0xD800 is a surrogate and 0x110000 lies one past the last code point; neither has a UTF-8 form.
// 0x7F, 0x80 and 0x800 sit where the encoding grows from one byte to two and three.
TEST(Utf8Encode, UnencodableCodePointsBecomeReplacementCharacters) {
    EXPECT_EQ(utf8_encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(0x110000), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8_encode(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(utf8_encode(0x7F), "\x7F");
    EXPECT_EQ(utf8_encode(0x80), "\xC2\x80");
    EXPECT_EQ(utf8_encode(0x800), "\xE0\xA0\x80");
}

TEST(Strings, SearchHelpers) {
    EXPECT_TRUE(starts_with("河流钓鱼", "河流"));
    EXPECT_FALSE(starts_with("河", "河流"));
    EXPECT_TRUE(ends_with("save.json", ".json"));
    EXPECT_TRUE(contains("abc", ""));
    EXPECT_FALSE(contains("abc", "abcd"));
    EXPECT_EQ(find("a-b-c", "-"), 1u);
    EXPECT_EQ(find("a-b-c", "-", 2), 3u);
    EXPECT_EQ(find("a-b-c", "x"), NOT_FOUND);
    EXPECT_EQ(find("abc", "a", 10), NOT_FOUND);
}

TEST(Strings, ReplaceEveryOccurrenceWithoutRescanning) {
    // Replacement text that was searched again would match "a" forever.
    EXPECT_EQ(replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replace("金币 x 金币", "金币", "coin"), "coin x coin");
    EXPECT_EQ(replace("abc", "", "x"), "abc");
    EXPECT_EQ(replace("abab", "ab", ""), "");
}

// The number of pieces is one more than the number of separators, so even an empty text gives one
// empty piece. An empty separator does not split.
TEST(Strings, SplitKeepsEmptyPieces) {
    EXPECT_EQ(split("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(split(",", ","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split("abc", ""), (std::vector<std::string>{"abc"}));
}

// U+3000 is the three bytes E3 80 80 and must be stripped as a unit, not byte by byte.
TEST(Strings, TrimStripsAsciiBlanksAndIdeographicSpace) {
    EXPECT_EQ(trim(" \t\u3000鱼\u3000 \r\n"), "鱼");
    EXPECT_EQ(trim("\u3000\u3000"), "");
    EXPECT_EQ(trim("a b"), "a b");
    // A lone lead byte of U+3000 is not a blank.
    EXPECT_EQ(trim("\xE3\x80"), "\xE3\x80");
}

TEST(ParseNumber, AcceptsOnlyTheWholeTextAsANumber) {
    EXPECT_EQ(parse_int("42"), 42);
    // The magnitude 9223372036854775808 does not fit in int64, so reading the digits first and
    // negating afterwards would refuse this valid minimum.
    EXPECT_EQ(parse_int("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(parse_double("2.5"), 2.5);
    EXPECT_EQ(parse_double("-1e3"), -1000.0);
    const char* bad_ints[] = {"", " 1", "1 ", "1x", "+", "-", "0x10", "9223372036854775808", "1.0", "１"};
    for (const char* text : bad_ints) EXPECT_FALSE(parse_int(text).has_value()) << '"' << text << '"';
    const char* bad_reals[] = {"", "1.5x", " 1", "nan", "inf", "-inf", "1e999", ".", "e5", "1,5"};
    for (const char* text : bad_reals) EXPECT_FALSE(parse_double(text).has_value()) << '"' << text << '"';
}

TEST(CaseInsensitive, ComparesAsciiLettersOnly) {
    EXPECT_TRUE(equals_ignore_case("HTTPS", "https"));
    EXPECT_FALSE(equals_ignore_case("https", "http"));
    EXPECT_TRUE(equals_ignore_case("鱼A", "鱼a"));
    // The last bytes, 0x89 and 0xA9, differ by 0x20 just as ASCII cases do, so folding must check
    // for a letter before touching that bit.
    EXPECT_FALSE(equals_ignore_case("\xC3\x89", "\xC3\xA9")); // É and é differ outside ASCII
    EXPECT_LT(compare_ignore_case("apple", "Banana"), 0);
    EXPECT_GT(compare_ignore_case("b", "A"), 0);
    EXPECT_LT(compare_ignore_case("ab", "ABC"), 0);
    EXPECT_TRUE(starts_with_ignore_case("HTTP://x", "http://"));
    EXPECT_EQ(to_lower_ascii("MiXeD 鱼"), "mixed 鱼");
}
