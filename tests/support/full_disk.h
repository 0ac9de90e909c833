#pragma once

// A stand-in for the save's file writer that fails the way a full disk does, without filling one: the
// bytes go to /dev/full, which opens like any file and refuses every write with the system's own "no
// space left on device". The failure and its error number come from the system, not from the test.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/result.h"

inline engine::Result<void> write_to_full_disk(const std::filesystem::path& path, std::string_view bytes) {
    std::FILE* device = std::fopen("/dev/full", "wb");
    if (device == nullptr) {
        const int err = errno;
        return engine::Error{engine::ErrorCode::CannotOpen, "cannot open /dev/full: " + std::string(std::strerror(err)),
                             err};
    }
    // The write only fills the buffer; the flush is where the device says no.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), device) == bytes.size() && std::fflush(device) == 0;
    const int err = errno;
    std::fclose(device);
    if (written) return {};
    return engine::Error{engine::ErrorCode::CannotWrite,
                         "cannot write " + path.string() + ": " + std::string(std::strerror(err)), err};
}
