#include "engine/core/os_info.h"

#include "engine/core/strings.h"

#include <cerrno>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

// The edition options arrive as compile definitions of this library alone; this is the one file that
// reads them, so no other code can grow its own edition switch.
#ifndef VELMORA_FEATURE_TAPTAP_PC
#define VELMORA_FEATURE_TAPTAP_PC 0
#endif
#ifndef VELMORA_FEATURE_ANDROID
#define VELMORA_FEATURE_ANDROID 0
#endif
#ifndef VELMORA_FEATURE_IOS
#define VELMORA_FEATURE_IOS 0
#endif
#ifndef VELMORA_FEATURE_TAPTAP_APK
#define VELMORA_FEATURE_TAPTAP_APK 0
#endif
#ifndef VELMORA_FEATURE_TAPPLAY
#define VELMORA_FEATURE_TAPPLAY 0
#endif
#ifndef VELMORA_FEATURE_LOGIN_FREE_TEST
#define VELMORA_FEATURE_LOGIN_FREE_TEST 0
#endif
#ifndef VELMORA_FEATURE_DEBUG_BUILD
#define VELMORA_FEATURE_DEBUG_BUILD 0
#endif

namespace engine {

FeatureFlags FeatureFlags::from_build() {
    FeatureFlags flags;
    flags.taptap_pc = VELMORA_FEATURE_TAPTAP_PC != 0;
    flags.android = VELMORA_FEATURE_ANDROID != 0;
    flags.ios = VELMORA_FEATURE_IOS != 0;
    flags.taptap_apk = VELMORA_FEATURE_TAPTAP_APK != 0;
    flags.tapplay = VELMORA_FEATURE_TAPPLAY != 0;
    flags.login_free_test = VELMORA_FEATURE_LOGIN_FREE_TEST != 0;
    flags.debug_build = VELMORA_FEATURE_DEBUG_BUILD != 0;
    return flags;
}

namespace {

const char* running_os_name() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

// Only a guess: which server a Linux window lands on is the windowing library's choice, and the app
// corrects it once the window is open. The environment is never asked, so a variable can neither fake a
// display nor hide the headless mode.
std::string running_display_server(const std::string& os_name) { return os_name == "Linux" ? "X11" : os_name; }

} // namespace

OsInfo OsInfo::detect(DisplayMode mode) {
    Values values;
    values.os_name = running_os_name();
    values.display_server = mode == DisplayMode::Headless ? "headless" : running_display_server(values.os_name);
    values.touchscreen = values.os_name == "Android" || values.os_name == "iOS";
    values.features = FeatureFlags::from_build();
    return OsInfo(std::move(values));
}

bool OsInfo::is_desktop() const {
    return values_.os_name == "Linux" || values_.os_name == "Windows" || values_.os_name == "macOS";
}

bool is_openable_url(std::string_view url) {
    std::size_t scheme_length = 0;
    if (starts_with_ignore_case(url, "https://")) {
        scheme_length = 8;
    } else if (starts_with_ignore_case(url, "http://")) {
        scheme_length = 7;
    } else {
        return false;
    }
    if (url.size() == scheme_length) return false;
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20u || byte == 0x7Fu) return false;
    }
    return true;
}

Result<void> open_url(std::string_view url) {
    if (!is_openable_url(url)) {
        return Error{ErrorCode::InvalidArgument, "refused to open a non-web address: " + std::string(url)};
    }
    return launch_detached({"xdg-open", std::string(url)});
}

Result<void> launch_detached(const std::vector<std::string>& argv) {
#if defined(__unix__) || defined(__APPLE__)
    if (argv.empty() || argv.front().empty()) return Error{ErrorCode::InvalidArgument, "no program to start"};
    // Everything the children touch is built before fork: between fork and exec only async-signal-safe
    // calls are allowed.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // A close-on-exec pipe reports whether exec worked: it closes empty on success and carries errno
    // on failure.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return Error{ErrorCode::Unsupported, std::string("cannot create a pipe: ") + std::strerror(errno)};
    }
    const pid_t middle = fork();
    if (middle < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return Error{ErrorCode::Unsupported, std::string("cannot fork: ") + std::strerror(err)};
    }
    if (middle == 0) {
        // The middle child exits at once, so the program is adopted by init and never left a zombie
        // of ours, and we need not wait for it.
        close(report[0]);
        const pid_t program = fork();
        if (program < 0) {
            const int err = errno;
            [[maybe_unused]] ssize_t ignored = write(report[1], &err, sizeof err);
            _exit(127);
        }
        if (program == 0) {
            execvp(args[0], args.data());
            const int err = errno;
            [[maybe_unused]] ssize_t ignored = write(report[1], &err, sizeof err);
            _exit(127);
        }
        _exit(0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    int child_errno = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &child_errno, sizeof child_errno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof child_errno)) {
        return Error{ErrorCode::Unsupported, "cannot start " + argv.front() + ": " + std::strerror(child_errno)};
    }
    return {};
#else
    (void)argv;
    return Error{ErrorCode::Unsupported, "starting programs is not supported on this system"};
#endif
}

} // namespace engine
