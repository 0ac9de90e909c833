// Cost of reading the startup preferences file at its largest: a file at the size cap made of one
// section with every key in it, or of nothing but sections, read from text and from the disk. Each
// should grow in step with the file, never with its square.

#include "engine/core/config_file.h"
#include "engine/core/files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

enum class Shape { one_section, many_sections };

// As many lines as fit under the cap, `count` at most.
std::string settings_text(Shape shape, long count) {
    std::string text;
    if (shape == Shape::one_section) text = "[keys]\n";
    for (long i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        std::string line = shape == Shape::one_section ? "key_" + number + " = " + number + "\n"
                                                       : "[section_" + number + "]\nk = " + number + "\n";
        if (text.size() + line.size() > engine::ConfigFile::MAX_FILE_BYTES) break;
        text += line;
    }
    return text;
}

void parse_text(benchmark::State& state, Shape shape) {
    const std::string text = settings_text(shape, state.range(0));
    for (auto _ : state) {
        engine::ConfigFile config;
        engine::ConfigReadReport report = config.parse(text);
        benchmark::DoNotOptimize(report);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ParseOneSection(benchmark::State& state) { parse_text(state, Shape::one_section); }
void BM_ParseManySections(benchmark::State& state) { parse_text(state, Shape::many_sections); }
// Steps of four show the growth; the last is as much as the cap lets in.
BENCHMARK(BM_ParseOneSection)->RangeMultiplier(4)->Range(1250, 80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseManySections)->RangeMultiplier(4)->Range(1250, 80000)->Unit(benchmark::kMillisecond);

void BM_LoadFileAtTheCap(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "velmora_config_bench_XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const std::filesystem::path path = std::filesystem::path(folder) / "settings.cfg";
    const std::string text = settings_text(Shape::one_section, 1000000);
    if (!engine::write_atomic(path, text).ok()) {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    for (auto _ : state) {
        engine::ConfigFile config;
        auto loaded = config.load(path);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadFileAtTheCap)->Unit(benchmark::kMillisecond);

} // namespace
