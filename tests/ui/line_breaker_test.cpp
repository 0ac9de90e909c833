/*
 * Turns the line ranges that LineBreaker returns back into the text they cover and compares those
 * pieces with the expected ones. A made-up measure stands in for a font, so line widths can be
 * added up by hand. A table of cases drives the break rules, and two plain tests cover the
 * reported widths and malformed UTF-8.
 */
#include "engine/ui/line_breaker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/strings.h"
#include "tests/core/utf8_bad_sequences.h"

namespace {

using engine::LineBreaker;

// Every CJK character 10 units wide, everything else 5: easy sums for the cases below.
double fixed_measure(std::string_view text) {
    double width = 0.0;
    for (std::size_t offset = 0; offset < text.size();) {
        engine::Utf8Decoded d = engine::utf8_decode(text, offset);
        // The step is the decoder's own length, so a malformed piece is measured as one character
        // too; the loop relies on that length never being zero.
        offset += d.length;
        width += LineBreaker::is_cjk(d.code_point) ? 10.0 : 5.0;
    }
    return width;
}

std::vector<std::string> wrap(std::string_view text, double width) {
    std::vector<std::string> out;
    for (const auto& line : LineBreaker::wrap(text, width, fixed_measure)) {
        // begin and end are byte offsets into the text with end exclusive, so an empty line comes
        // out as an empty string.
        out.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    return out;
}

struct WrapCase {
    const char* name;
    const char* text;
    double width;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by its name and prints the case with it when a test fails.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name << " at width " << c.width; }

class LineBreakerWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineBreakerWrap, BreaksWhereTheRulesAllow) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.width), c.lines);
}

// For example, "fish swim" is 9 × 5 = 45 and does not fit in 40, so the break falls after "fish";
// "swim up" is 35 and fits. The last argument names each test, so case names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
        Cases, LineBreakerWrap,
        ::testing::Values(
                WrapCase{"ChineseBreaksBetweenAnyTwoIdeographs", "河流研究员负责", 30, {"河流研", "究员负", "责"}},
                WrapCase{"ClosingPunctuationPullsItsCharacterAlong", "一二三。四", 30, {"一二", "三。四"}},
                WrapCase{"OpeningPunctuationNeverEndsALine", "升级为（120）", 40, {"升级为", "（120）"}},
                WrapCase{"QuotesStayWithTheirText", "他说“你好”", 45, {"他说“你", "好”"}},
                WrapCase{"SpacesBreakAndAreDroppedAtTheLineEnd", "fish swim up", 40, {"fish", "swim up"}},
                WrapCase{"LatinWordNextToChineseBreaksBetween", "WASD平移", 25, {"WASD", "平移"}},
                WrapCase{"ALongRunBreaksAnywhere", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
                WrapCase{"NewlinesAlwaysBreak", "左键\n\n右键", 100, {"左键", "", "右键"}},
                WrapCase{"NoWidthMeansOnlyNewlines", "一二三四五六七八", 0, {"一二三四五六七八"}},
                WrapCase{"EmptyTextIsOneEmptyLine", "", 50, {""}},
                WrapCase{"NarrowerThanOneCharacterStillEnds", "一二", 4, {"一", "二"}}),
        [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(LineBreaker, ReportsLineWidthsWithoutTheDroppedSpaces) {
    auto lines = LineBreaker::wrap("ab cd", 12, fixed_measure);
    ASSERT_EQ(lines.size(), 2u);
    // "ab" is 10 wide, and 15 if the dropped space were still counted.
    EXPECT_DOUBLE_EQ(lines[0].width, 10.0);
    EXPECT_DOUBLE_EQ(lines[1].width, 10.0);
}

TEST(LineBreaker, MalformedBytesBreakWhereTheDecoderSeesCharacters) {
    // Too narrow for any character: every character gets a line of its own, so the lines show where the
    // breaker thinks characters begin and end. A bad piece is one character, never a stray byte.
    for (const velmora_test::BadUtf8Case& c : velmora_test::BAD_UTF8_CASES) {
        std::vector<std::string> lines = wrap(c.bytes, 1.0);
        ASSERT_EQ(lines.size(), c.code_points.size()) << testing::PrintToString(c.bytes);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(engine::utf8_to_code_points(lines[i]), std::u32string(1, c.code_points[i]))
                    << testing::PrintToString(c.bytes) << " line " << i;
        }
    }
    // The first two bytes of a three-byte character: the line must keep these raw bytes, not a
    // replacement character.
    const std::string cut = "\xE6\xB2";
    EXPECT_EQ(wrap(cut, 10), (std::vector<std::string>{cut}));
}

} // namespace
