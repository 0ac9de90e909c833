/*
 * Checks the colour conversions at their edges: hex text to colour, with strict refusal of
 * anything malformed, and float channels to bytes and packed integers.
 */
#include "engine/core/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using engine::Color;

TEST(ColorFromHex, ReadsSixAndEightDigitForms) {
    EXPECT_EQ(Color::from_hex("#ff8000"), Color::from_rgba8(255, 128, 0));
    // The hash is optional and letter case is free; the last pair is alpha, 0x40 = 64.
    EXPECT_EQ(Color::from_hex("FF800040"), Color::from_rgba8(255, 128, 0, 64));
    EXPECT_EQ(Color::from_hex("#0a0B0c"), Color::from_rgba8(10, 11, 12));
}

TEST(ColorFromHex, RefusesMalformedText) {
    // Several have an acceptable length and fail on one character, such as the sign in "#-f8000"
    // or the second hash in "##ff8000".
    const std::string bad[] = {"",           "#",       "#fff",    "#ff800",    "#ff80000",
                               "#ff8000000", "#gg0000", "#ff 000", "##ff8000",  "ff8000 ",
                               "#ff800z",    "#-f8000", "0x ff80", "#ff8000\n", "#ffffffff0"};
    for (const std::string& text : bad) EXPECT_FALSE(Color::from_hex(text).has_value()) << '"' << text << '"';
    // The explicit length keeps the zero byte inside the string, and the split literal stops the
    // escape from swallowing the digits after it.
    EXPECT_FALSE(Color::from_hex(std::string("#ff\0"
                                             "000",
                                             7))
                         .has_value());
}

TEST(ColorToByte, ClampsAndRounds) {
    EXPECT_EQ(Color::to_byte(-0.5f), 0);
    EXPECT_EQ(Color::to_byte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(Color::to_byte(1.7f), 255);
    EXPECT_EQ(Color::to_byte(std::numeric_limits<float>::infinity()), 255);
    // 0.5 * 255 = 127.5, which rounds up.
    EXPECT_EQ(Color::to_byte(0.5f), 128);
    // Red lands in the highest byte and alpha in the lowest, and the 2.0 is clamped to ff.
    EXPECT_EQ(Color(2.0f, 0.0f, 0.5f, 1.0f).to_rgba32(), 0xff0080ffu);
}
