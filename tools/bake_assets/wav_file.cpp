/*
 * Builds a whole WAV file in memory, header first and then the samples, and only then touches the
 * disk. The small helpers append little-endian numbers and four-letter chunk names to one byte
 * vector, so the order of the calls is the file layout.
 */
#include "tools/bake_assets/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters without the terminator, so the text needs at least four; hence
// the trailing space in "fmt ".
void tag(std::vector<std::uint8_t>& out, const char* text) { out.insert(out.end(), text, text + 4); }

} // namespace

bool write_wav(const std::string& path, const std::vector<float>& samples, int channels) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + data_bytes);
    tag(bytes, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first eight, plus the samples.
    put32(bytes, 36 + data_bytes);
    tag(bytes, "WAVE");
    tag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, static_cast<std::uint16_t>(channels));
    put32(bytes, SAMPLE_RATE);
    // Bytes per second: stereo gives 44100 * 2 * 2 = 176400.
    put32(bytes, static_cast<std::uint32_t>(SAMPLE_RATE * channels * 2));
    put16(bytes, static_cast<std::uint16_t>(channels * 2));
    put16(bytes, 16);
    tag(bytes, "data");
    put32(bytes, data_bytes);
    for (const float sample : samples) {
        // Clamping first keeps the value within 16 bits: 0.5 becomes 16384, and 1.7 becomes 32767.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);
    // Written beside the target and renamed, so an interrupted bake never leaves half a file behind.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so its failure counts too; it comes first in the test so the
    // file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error) std::remove(temporary.c_str());
    return !error;
}
