// The price cut of the facility rows and the HUD's compact numbers: pure functions, read from the tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/hud/facility_price_text.h"
#include "game/hud/hud_number_format.h"

namespace {

// The wide gap between a rod row's caption and its level. It is made of ordinary blanks, so it
// shows whether the cut takes more blanks than those next to the price.
const std::string ROD_GAP(25, ' ');

// One row text and what the search and the cut must make of it. `price` is compared only when
// `found` is true; the other rows just fill it with 0.
struct PriceCase {
    const char* name;
    std::string text;
    bool found;
    std::int64_t price;
    // What the row keeps once the price is cut (the text itself when nothing is found).
    std::string kept;
};

class FacilityPriceCut : public ::testing::TestWithParam<PriceCase> {};

TEST_P(FacilityPriceCut, FindsThePriceAndLeavesTheWords) {
    const PriceCase& c = GetParam();
    const FacilityPriceMatch match = find_facility_price(c.text);
    EXPECT_EQ(match.found, c.found);
    std::string kept;
    // Cutting is tried only after a find. Otherwise the piece must be empty and the text stands
    // for itself, so the one comparison at the end serves both branches.
    if (match.found) {
        EXPECT_EQ(match.price, c.price);
        remove_facility_price(c.text, match.piece, kept);
    } else {
        EXPECT_TRUE(match.piece.empty());
        kept = c.text;
    }
    EXPECT_EQ(kept, c.kept);
}

// Two shapes count as a price: digits in full-width parentheses, with or without the coin word,
// and digits with the coin word at the end of the row after a blank. "冰洞（6/6）扩充（300 金币）" skips
// 6/6, finds 300 and keeps the rest. A trailing price takes its blanks along: "L2    70 金币" leaves
// "L2", with the caption's gap untouched. If the same piece occurs twice, both go. Too many digits
// give the largest 64-bit value instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
        Rows, FacilityPriceCut,
        ::testing::Values(
                PriceCase{"ParenthesesWithCoins", "升级为拓宽溪口（120 金币）", true, 120, "升级为拓宽溪口"},
                PriceCase{"ParenthesesWithoutCoins", "放置第 2 张网（130）", true, 130, "放置第 2 张网"},
                PriceCase{"RodRowKeepsCaptionGapAndLevel", "数量" + ROD_GAP + "L2    70 金币", true, 70,
                          "数量" + ROD_GAP + "L2"},
                PriceCase{"IdeographicSpacesBeforeTheEnd", "自动运鱼\u3000\u3000250 金币", true, 250, "自动运鱼"},
                PriceCase{"MixedBlanksBeforeTheEnd", "热泉 \u3000 99 金币", true, 99, "热泉"},
                PriceCase{"CountInParenthesesIsNoPrice", "养殖箱数量已达上限（6/6）", false, 0,
                          "养殖箱数量已达上限（6/6）"},
                PriceCase{"HintInParenthesesIsNoPrice", "正在选择冰洞位置（Esc 取消）", false, 0,
                          "正在选择冰洞位置（Esc 取消）"},
                PriceCase{"NoDigits", "诱饵 · 先放鱼篓或已满级", false, 0, "诱饵 · 先放鱼篓或已满级"},
                PriceCase{"FirstRealPriceAfterANonPrice", "冰洞（6/6）扩充（300 金币）", true, 300, "冰洞（6/6）扩充"},
                PriceCase{"UnclosedParenthesis", "升级（12 金币", false, 0, "升级（12 金币"},
                PriceCase{"CoinWordWithoutItsBlank", "升级（120金币）", false, 0, "升级（120金币）"},
                PriceCase{"TrailingDigitsNeedABlank", "投饵12 金币", false, 0, "投饵12 金币"},
                PriceCase{"TrailingPriceAloneNeedsABlank", "90 金币", false, 0, "90 金币"},
                PriceCase{"EveryOccurrenceGoes", "（120 金币）上限（120 金币）", true, 120, "上限"},
                PriceCase{"SixtyFourBitPrice", "鱼王诱饵 L5（12345678901234 金币）", true, 12345678901234,
                          "鱼王诱饵 L5"},
                PriceCase{"OverlongDigitsSaturate", "升级（99999999999999999999999 金币）", true,
                          std::numeric_limits<std::int64_t>::max(), "升级"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

// A value and the exact text expected for it.
struct NumberCase {
    const char* name;
    std::int64_t value;
    const char* text;
};

class CompactNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CompactNumber, SwitchesToWanAtOneHundredThousandAndToYiAtOneHundredMillion) {
    EXPECT_EQ(compact_number(GetParam().value), GetParam().text);
    // The appending form must leave what the string already holds, so it starts from a sign that
    // has to survive in front.
    std::string appended = "≈";
    append_compact_number(appended, GetParam().value);
    EXPECT_EQ(appended, std::string("≈") + GetParam().text);
}

// 万 is ten thousand and 亿 a hundred million, shown with one decimal: 2016000 / 10000 = 201.6万. The
// unit is chosen from the value before rounding, so 99999999 stays in 万 and rounds up to 10000.0万.
// Negative numbers are not shortened, even past the threshold.
INSTANTIATE_TEST_SUITE_P(
        Values, CompactNumber,
        ::testing::Values(NumberCase{"Zero", 0, "0"}, NumberCase{"Small", 386, "386"},
                          NumberCase{"TenThousandStaysPlain", 10000, "10000"},
                          NumberCase{"JustBelowWan", 99999, "99999"}, NumberCase{"FirstWan", 100000, "10.0万"},
                          NumberCase{"Wan", 2016000, "201.6万"}, NumberCase{"JustBelowYi", 99999999, "10000.0万"},
                          NumberCase{"FirstYi", 100000000, "1.0亿"}, NumberCase{"Yi", 123456789, "1.2亿"},
                          NumberCase{"BeyondThirtyTwoBits", 12345678901, "123.5亿"},
                          NumberCase{"LargestValue", std::numeric_limits<std::int64_t>::max(), "92233720368.5亿"},
                          NumberCase{"NegativeStaysPlain", -250000, "-250000"}),
        [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SecondsText, DropsOnlyATrailingPointZero) {
    EXPECT_EQ(seconds_text(8.0).view(), "8");
    EXPECT_EQ(seconds_text(4.5).view(), "4.5");
    EXPECT_EQ(seconds_text(2.4).view(), "2.4");
    EXPECT_EQ(seconds_text(10.04).view(), "10");
    EXPECT_EQ(seconds_text(0.25).view(), "0.2");
}

} // namespace
