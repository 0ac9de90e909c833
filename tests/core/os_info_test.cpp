/*
 * Checks how the running platform is described and how web addresses and programs are handed to
 * the system. A description comes either from detect(), which takes the display mode, or from a
 * filled-in Values, which lets one machine pose as another; setters may change display and touch
 * afterwards. Expectations that hold on desktop Linux alone sit behind the preprocessor.
 */
#include "engine/core/os_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;

TEST(OsInfo, DetectedHeadlessRunSaysSo) {
    const OsInfo os = OsInfo::detect(DisplayMode::Headless);
    EXPECT_EQ(os.display_server(), "headless");
    EXPECT_TRUE(os.is_headless());
    EXPECT_EQ(os.features(), FeatureFlags::from_build());
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(os.os_name(), "Linux");
    EXPECT_TRUE(os.is_desktop());
    EXPECT_FALSE(os.has_touchscreen());
#endif
    EXPECT_EQ(os.is_debug_build(), FeatureFlags::from_build().debug_build) << "the build option decides";
}

TEST(OsInfo, TestsMayPoseAsAnyPlatformAndEdition) {
    struct Case {
        const char* os_name;
        bool desktop;
    };
    const Case cases[] = {{"Linux", true}, {"Windows", true}, {"macOS", true}, {"Android", false}, {"iOS", false}};
    for (const Case& c : cases) {
        OsInfo::Values values;
        values.os_name = c.os_name;
        // Touch is posed as the opposite of desktop, so one flag per row drives both expectations.
        values.touchscreen = !c.desktop;
        // The std::string makes this compare text; two const char pointers would compare
        // addresses.
        values.features.android = std::string(c.os_name) == "Android";
        values.features.taptap_apk = values.features.android;
        const OsInfo os(values);
        EXPECT_EQ(os.os_name(), c.os_name);
        EXPECT_EQ(os.is_desktop(), c.desktop) << c.os_name;
        EXPECT_EQ(os.has_touchscreen(), !c.desktop);
        EXPECT_EQ(os.features().android, values.features.android);
    }
}

// Headless is read from the current display server name, so renaming it to X11 is enough to end
// it.
TEST(OsInfo, AppLayerMayCorrectDisplayAndTouch) {
    OsInfo os = OsInfo::detect(DisplayMode::Headless);
    os.set_display_server("X11");
    os.set_touchscreen(true);
    EXPECT_FALSE(os.is_headless());
    EXPECT_TRUE(os.has_touchscreen());
}

// The scheme is matched without regard to case and must be followed by a host; blanks and line
// breaks are refused anywhere in the text.
TEST(OpenUrl, OnlyWebAddressesAreAccepted) {
    const char* good[] = {"https://example.invalid/privacy", "HTTP://example.invalid", "https://a.b/?q=1&x='y'"};
    // Good addresses go through the predicate alone, so the test run opens no browser.
    for (const char* url : good) EXPECT_TRUE(is_openable_url(url)) << url;
    const char* bad[] = {"",
                         "https://",
                         "file:///etc/passwd",
                         "javascript:alert(1)",
                         "ftp://example.invalid",
                         "--help",
                         "https://a.b/\nrm -rf /",
                         "https://a.b/ c",
                         " https://a.b",
                         "httpx://a.b"};
    for (const char* url : bad) {
        EXPECT_FALSE(is_openable_url(url)) << url;
        // The opener must apply the same check itself and report InvalidArgument, not rely on its
        // caller having asked first.
        Result<void> opened = open_url(url);
        ASSERT_FALSE(opened.ok()) << url;
        EXPECT_EQ(opened.error().code, ErrorCode::InvalidArgument);
    }
}

TEST(LaunchDetached, ReportsWhetherTheProgramStarted) {
    EXPECT_TRUE(launch_detached({"true"}).ok());
    // A program that cannot be found must come back as an error naming it, although the launch is
    // detached.
    Result<void> missing = launch_detached({"velmora-no-such-program", "https://a.b"});
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("velmora-no-such-program"), std::string::npos);
    EXPECT_FALSE(launch_detached({}).ok());
}

TEST(OsInfo, TheEnvironmentNeitherFakesADisplayNorHidesTheHeadlessMode) {
    // What the app was started as decides; a variable left over in the shell does not.
    const char* before = std::getenv("WAYLAND_DISPLAY");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_EQ(OsInfo::detect(DisplayMode::Headless).display_server(), "headless");
    EXPECT_FALSE(OsInfo::detect(DisplayMode::Windowed).is_headless());
#if defined(__linux__) && !defined(__ANDROID__)
    EXPECT_EQ(OsInfo::detect(DisplayMode::Windowed).display_server(), "X11");
#endif
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was unset is removed again, not left behind empty.
    if (before) {
        setenv("WAYLAND_DISPLAY", saved.c_str(), 1);
    } else {
        unsetenv("WAYLAND_DISPLAY");
    }
}
