#pragma once

// Where tests put the pictures they render for people to look at: the test-output folder of the build tree
// that built them. The baked assets may come from another build tree (the data-root override), and its
// pictures are that tree's own.

#include <filesystem>
#include <string_view>
#include <system_error>

// The path of `file` in the test-output folder; `file` may name a subfolder ("paint/valley.png"). The folders
// are made when missing.
inline std::filesystem::path test_output_path(std::string_view file) {
    const std::filesystem::path path = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / file;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path;
}
