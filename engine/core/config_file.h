#pragma once

// A small INI-style settings file: named sections of keys holding a bool, a whole number, a real or a
// string, saved in a form that reads back to exactly the same values (strings are quoted and escaped).
// Loading skips lines it cannot understand and reports each of them, so a hand-edited or damaged file
// keeps every setting that is still readable.

#include "engine/core/result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

struct ConfigBadLine {
    int line = 0; // 1-based
    std::string reason;
};

// What reading a settings text left out: each line it could not understand, in file order. Every
// setting on the other lines was kept.
struct ConfigReadReport {
    std::vector<ConfigBadLine> bad_lines;

    bool is_clean() const { return bad_lines.empty(); }
    // One line for the log: how many lines were skipped and why the first was; empty when clean.
    std::string summary() const;
};

class ConfigFile {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    // The preferences file holds a few dozen settings, a few KiB at most; a MiB leaves room for any hand
    // edit and still reads in a blink at start-up. A bigger file is not a settings file (a save or a log
    // under the wrong name, or damage) and reading it would only cost memory and start-up time.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;

    // Section and key names must be non-empty and free of brackets, '=', quotes, comment marks, control
    // characters and surrounding blanks, so the saved file can name them unambiguously. Keys given
    // before any section header live in the section "". A key that starts with U+FEFF is saved quoted
    // ("\ufeffk" = 1): bare at the very start of the file it would read back as a byte-order mark.
    static bool is_valid_name(std::string_view name);

    // Returns false, changing nothing, for an invalid section or key name.
    bool set_value(std::string_view section, std::string_view key, Value value);
    // A string literal would otherwise become a bool.
    bool set_value(std::string_view section, std::string_view key, const char* value) {
        return set_value(section, key, Value(std::string(value)));
    }
    bool set_bool(std::string_view section, std::string_view key, bool value) { return set_value(section, key, value); }
    bool set_int(std::string_view section, std::string_view key, std::int64_t value) {
        return set_value(section, key, value);
    }
    bool set_float(std::string_view section, std::string_view key, double value) {
        return set_value(section, key, value);
    }
    bool set_string(std::string_view section, std::string_view key, std::string value) {
        return set_value(section, key, std::move(value));
    }

    std::optional<Value> get_value(std::string_view section, std::string_view key) const;
    // Each getter gives `fallback` when the key is missing or holds another type; get_float also
    // accepts a whole number.
    bool get_bool(std::string_view section, std::string_view key, bool fallback) const;
    std::int64_t get_int(std::string_view section, std::string_view key, std::int64_t fallback) const;
    double get_float(std::string_view section, std::string_view key, double fallback) const;
    std::string get_string(std::string_view section, std::string_view key, std::string fallback) const;

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    // In the order they were first set or read.
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(std::string_view section) const;
    void erase_section(std::string_view section);
    void erase_section_key(std::string_view section, std::string_view key);
    void clear();

    // Replaces the content with what `text` holds, in time linear in its length.
    ConfigReadReport parse(std::string_view text);
    std::string to_text() const;
    // Replaces the content with the file's. Fails, leaving the content as it was, with FileNotFound (a
    // first start), CannotOpen or CannotRead, or TooLarge for a file over MAX_FILE_BYTES, which is not
    // read. A file that was read may still have had lines skipped: see the report.
    Result<ConfigReadReport> load(const std::filesystem::path& path);
    // Written atomically: on failure the previous file stays. TooLarge, writing nothing, when the text
    // would be over MAX_FILE_BYTES, so a save never leaves a file that the next start refuses.
    Result<void> save(const std::filesystem::path& path) const;

private:
    // Lookups by string_view without building a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Name to position in the vector that keeps the saving order.
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

    struct Entry {
        std::string key;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        NameIndex key_index;
    };

    const Section* find_section(std::string_view name) const;
    const Value* find_value(std::string_view section, std::string_view key) const;
    std::size_t section_for(std::string_view name);
    static void put(Section& section, std::string_view key, Value value);

    std::vector<Section> sections_;
    NameIndex section_index_;
};

} // namespace engine
