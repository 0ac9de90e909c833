/*
 * Feeds argument lists to parse_command_line and checks the three outcomes it can report: Run with
 * the options filled in, Error with a message that helps the player, and Exit for a question that
 * was answered. Nothing is started here; each test reads the returned value alone. The limit of
 * one million frames stands as a literal in the arguments and the expected messages, so changing
 * MAX_HEADLESS_FRAMES means changing those texts too.
 */
#include "game/shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A refused command line. `says` is looked for inside the message, so the wording around it may
// change freely.
struct Refused {
    std::vector<std::string> args;
    const char* says; // a piece of the message the player reads
};

} // namespace

TEST(CommandLine, WhatThePlayerAskedForIsRunAsAsked) {
    const CommandLine plain = parse_command_line({});
    // The outcome is asserted before the options are read, and the parser's message is printed if
    // it refused.
    ASSERT_EQ(plain.outcome, CommandLine::Outcome::Run) << plain.message;
    EXPECT_FALSE(plain.options.headless);
    EXPECT_FALSE(plain.options.fullscreen);
    EXPECT_FALSE(plain.options.windowed) << "without a flag the stored setting decides";
    EXPECT_TRUE(plain.options.user_dir.empty());

    const CommandLine windowed = parse_command_line({"--windowed", "--user-dir", "saves"});
    ASSERT_EQ(windowed.outcome, CommandLine::Outcome::Run) << windowed.message;
    EXPECT_EQ(windowed.options.user_dir, "saves");
    EXPECT_TRUE(windowed.options.windowed);
    EXPECT_FALSE(windowed.options.fullscreen);

    const CommandLine full = parse_command_line({"--fullscreen"});
    ASSERT_EQ(full.outcome, CommandLine::Outcome::Run) << full.message;
    EXPECT_TRUE(full.options.fullscreen);
    EXPECT_FALSE(full.options.windowed);

    // One million is the top of the range and still accepted; the next test refuses 1000001, which
    // pins the limit from both sides.
    const CommandLine smoke = parse_command_line({"--headless", "--frames", "1000000", "--screenshot", "shot.png"});
    ASSERT_EQ(smoke.outcome, CommandLine::Outcome::Run) << smoke.message;
    EXPECT_TRUE(smoke.options.headless);
    EXPECT_EQ(smoke.options.frames, MAX_HEADLESS_FRAMES);
    EXPECT_EQ(smoke.options.screenshot, "shot.png");
}

TEST(CommandLine, BadValuesAreRefusedWithWhatAGoodOneLooksLike) {
    // The frame counts try both ends of the range, a sign, an exponent, a number too big for any
    // integer type, trailing letters and nothing at all. Empty values come both as a separate
    // argument and after "=", since the two forms must be refused alike. The last rows are flags
    // that need --headless, flags that exclude each other, and an unknown flag.
    const Refused cases[] = {
            {{"--headless", "--frames", "0"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", "1000001"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", "-3"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", "1e999"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", "99999999999999999999999"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", "12abc"}, "a whole number from 1 to 1000000"},
            {{"--headless", "--frames", ""}, "a whole number from 1 to 1000000"},
            {{"--headless", "--screenshot", ""}, "--screenshot needs the path of a PNG"},
            {{"--user-dir", ""}, "--user-dir needs a folder"},
            {{"--user-dir="}, "--user-dir needs a folder"},
            {{"--headless", "--screenshot="}, "--screenshot needs the path of a PNG"},
            {{"--headless", "--frames="}, "a whole number from 1 to 1000000"},
            {{"--frames", "10"}, "add --headless"},
            {{"--screenshot", "shot.png"}, "add --headless"},
            {{"--windowed", "--fullscreen"}, "excludes"},
            {{"--headless", "--windowed"}, "excludes"},
            {{"--speed", "2"}, "--speed"},
    };
    for (const Refused& c : cases) {
        std::string shown;
        // The brackets make an empty argument visible: {"--user-dir", ""} prints as [--user-dir]
        // [].
        for (const std::string& arg : c.args) shown += "[" + arg + "] ";
        const CommandLine parsed = parse_command_line(c.args);
        EXPECT_EQ(parsed.outcome, CommandLine::Outcome::Error) << shown;
        EXPECT_NE(parsed.message.find(c.says), std::string::npos) << shown << "said: " << parsed.message;
        // The bound is spelled out, never a number hundreds of digits long.
        EXPECT_LT(parsed.message.size(), 200u) << shown;
    }
}

// Help has an outcome of its own, so a caller can tell it from a refusal; the text must name the
// options and the frame range.
TEST(CommandLine, HelpIsAnAnswerNotAnError) {
    const CommandLine help = parse_command_line({"--help"});
    EXPECT_EQ(help.outcome, CommandLine::Outcome::Exit);
    EXPECT_NE(help.message.find("--user-dir"), std::string::npos);
    EXPECT_NE(help.message.find("1 to 1000000"), std::string::npos);
}
