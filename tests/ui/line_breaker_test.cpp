#include "engine/ui/line_breaker.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::LineBreaker;

// Every CJK character 10 units wide, everything else 5: easy sums for the cases below.
double fixed_measure(std::string_view text) {
    double width = 0.0;
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = LineBreaker::decode(text, offset);
        width += LineBreaker::is_cjk(c) ? 10.0 : 5.0;
    }
    return width;
}

std::vector<std::string> wrap(std::string_view text, double width) {
    std::vector<std::string> out;
    for (const auto& line : LineBreaker::wrap(text, width, fixed_measure)) {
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

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name << " at width " << c.width; }

class LineBreakerWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LineBreakerWrap, BreaksWhereTheRulesAllow) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.width), c.lines);
}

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
    EXPECT_DOUBLE_EQ(lines[0].width, 10.0);
    EXPECT_DOUBLE_EQ(lines[1].width, 10.0);
}

TEST(LineBreaker, MalformedBytesDecodeToReplacementAndAdvance) {
    std::string bad = "\xE6\xB2";
    std::size_t offset = 0;
    EXPECT_EQ(LineBreaker::decode(bad, offset), U'\uFFFD');
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(LineBreaker::decode(bad, offset), U'\uFFFD');
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(wrap(bad, 10).size(), 1u);
}

} // namespace
