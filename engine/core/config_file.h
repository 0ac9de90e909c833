#pragma once

// A small INI-style settings file: named sections of keys holding a bool, a whole number, a real or a
// string, saved in a form that reads back to exactly the same values (strings are quoted and escaped).
// Loading skips lines it cannot understand and reports each of them, so a hand-edited or damaged file
// keeps every setting that is still readable.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class ConfigError {
    Ok,
    FileNotFound,
    CannotOpen,
    CannotRead,
    CannotWrite,
    BadLines, // the file was read; the lines listed were skipped
};

struct ConfigBadLine {
    int line = 0; // 1-based
    std::string reason;
};

struct ConfigStatus {
    ConfigError code = ConfigError::Ok;
    std::string message;
    std::vector<ConfigBadLine> bad_lines;

    bool ok() const { return code == ConfigError::Ok; }
};

class ConfigFile {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    // Section and key names must be non-empty and free of brackets, '=', quotes, comment marks, control
    // characters and surrounding blanks, so the saved file can name them unambiguously. Keys given
    // before any section header live in the section "".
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
    void clear() { sections_.clear(); }

    // Replaces the content with what `text` holds.
    ConfigStatus parse(std::string_view text);
    std::string to_text() const;
    // Replaces the content with the file's; on a read failure the content is left as it was.
    ConfigStatus load(const std::filesystem::path& path);
    // Written atomically: on failure the previous file stays.
    ConfigStatus save(const std::filesystem::path& path) const;

private:
    struct Entry {
        std::string key;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section* find_section(std::string_view name);
    const Section* find_section(std::string_view name) const;
    const Value* find_value(std::string_view section, std::string_view key) const;
    Section& section_for(std::string_view name);

    std::vector<Section> sections_;
};

} // namespace engine
