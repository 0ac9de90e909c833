#include "engine/core/config_file.h"

#include "engine/core/files.h"
#include "engine/core/strings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20u || c == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += code;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void append_real(std::string& out, double value) {
    // Non-finite values have no shortest form; they are spelled as words the reader knows.
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    out += digits;
    // A real that prints like a whole number must still read back as a real.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void append_value(std::string& out, const ConfigFile::Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        out += *b ? "true" : "false";
    } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
        out += std::to_string(*i);
    } else if (const double* d = std::get_if<double>(&value)) {
        append_real(out, *d);
    } else {
        append_quoted(out, std::get<std::string>(value));
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `text` starts at the opening quote. Gives the unescaped string and where the closing quote was.
std::optional<std::string> read_quoted(std::string_view text, std::size_t& after, std::string& reason) {
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            after = i + 1;
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= text.size()) break;
        switch (text[i]) {
        case '"':
            out.push_back('"');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u': {
            if (i + 4 >= text.size()) {
                reason = "incomplete \\u escape";
                return std::nullopt;
            }
            char32_t cp = 0;
            for (std::size_t k = 1; k <= 4; ++k) {
                const int digit = hex_value(text[i + k]);
                if (digit < 0) {
                    reason = "bad \\u escape";
                    return std::nullopt;
                }
                cp = cp * 16 + static_cast<char32_t>(digit);
            }
            utf8_append(out, cp);
            i += 4;
            break;
        }
        default:
            reason = std::string("unknown escape \\") + text[i];
            return std::nullopt;
        }
    }
    reason = "string without a closing quote";
    return std::nullopt;
}

std::optional<ConfigFile::Value> read_value(std::string_view text, std::string& reason) {
    if (text.empty()) {
        reason = "no value";
        return std::nullopt;
    }
    if (text.front() == '"') {
        std::size_t after = 0;
        std::optional<std::string> s = read_quoted(text, after, reason);
        if (!s) return std::nullopt;
        if (!trim(text.substr(after)).empty()) {
            reason = "text after the closing quote";
            return std::nullopt;
        }
        return ConfigFile::Value(std::move(*s));
    }
    if (text == "true") return ConfigFile::Value(true);
    if (text == "false") return ConfigFile::Value(false);
    if (text == "nan") return ConfigFile::Value(std::nan(""));
    if (text == "inf") return ConfigFile::Value(HUGE_VAL);
    if (text == "-inf") return ConfigFile::Value(-HUGE_VAL);
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (std::optional<std::int64_t> whole = parse_int(text)) return ConfigFile::Value(*whole);
    } else if (std::optional<double> real = parse_double(text)) {
        return ConfigFile::Value(*real);
    }
    reason = "unreadable value '" + std::string(text) + "'";
    return std::nullopt;
}

ConfigStatus from_file_error(const Error& error) {
    ConfigStatus status;
    switch (error.code) {
    case ErrorCode::FileNotFound:
        status.code = ConfigError::FileNotFound;
        break;
    case ErrorCode::CannotOpen:
        status.code = ConfigError::CannotOpen;
        break;
    case ErrorCode::CannotRead:
        status.code = ConfigError::CannotRead;
        break;
    default:
        status.code = ConfigError::CannotWrite;
        break;
    }
    status.message = error.message;
    return status;
}

} // namespace

bool ConfigFile::is_valid_name(std::string_view name) {
    if (name.empty() || trim(name).size() != name.size()) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20u || byte == 0x7Fu) return false;
        if (c == '[' || c == ']' || c == '=' || c == '"' || c == ';' || c == '#') return false;
    }
    return true;
}

ConfigFile::Section* ConfigFile::find_section(std::string_view name) {
    for (Section& section : sections_) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
    for (const Section& section : sections_) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

ConfigFile::Section& ConfigFile::section_for(std::string_view name) {
    if (Section* found = find_section(name)) return *found;
    sections_.push_back(Section{std::string(name), {}});
    return sections_.back();
}

const ConfigFile::Value* ConfigFile::find_value(std::string_view section, std::string_view key) const {
    const Section* found = find_section(section);
    if (found == nullptr) return nullptr;
    for (const Entry& entry : found->entries) {
        if (entry.key == key) return &entry.value;
    }
    return nullptr;
}

bool ConfigFile::set_value(std::string_view section, std::string_view key, Value value) {
    if ((!section.empty() && !is_valid_name(section)) || !is_valid_name(key)) return false;
    Section& target = section_for(section);
    for (Entry& entry : target.entries) {
        if (entry.key == key) {
            entry.value = std::move(value);
            return true;
        }
    }
    target.entries.push_back(Entry{std::string(key), std::move(value)});
    return true;
}

std::optional<ConfigFile::Value> ConfigFile::get_value(std::string_view section, std::string_view key) const {
    const Value* value = find_value(section, key);
    if (value == nullptr) return std::nullopt;
    return *value;
}

bool ConfigFile::get_bool(std::string_view section, std::string_view key, bool fallback) const {
    const Value* value = find_value(section, key);
    const bool* b = value != nullptr ? std::get_if<bool>(value) : nullptr;
    return b != nullptr ? *b : fallback;
}

std::int64_t ConfigFile::get_int(std::string_view section, std::string_view key, std::int64_t fallback) const {
    const Value* value = find_value(section, key);
    const std::int64_t* i = value != nullptr ? std::get_if<std::int64_t>(value) : nullptr;
    return i != nullptr ? *i : fallback;
}

double ConfigFile::get_float(std::string_view section, std::string_view key, double fallback) const {
    const Value* value = find_value(section, key);
    if (value == nullptr) return fallback;
    if (const double* d = std::get_if<double>(value)) return *d;
    if (const std::int64_t* i = std::get_if<std::int64_t>(value)) return static_cast<double>(*i);
    return fallback;
}

std::string ConfigFile::get_string(std::string_view section, std::string_view key, std::string fallback) const {
    const Value* value = find_value(section, key);
    const std::string* s = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return s != nullptr ? *s : fallback;
}

bool ConfigFile::has_section(std::string_view section) const { return find_section(section) != nullptr; }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    return find_value(section, key) != nullptr;
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_) names.push_back(section.name);
    return names;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> keys;
    if (const Section* found = find_section(section)) {
        keys.reserve(found->entries.size());
        for (const Entry& entry : found->entries) keys.push_back(entry.key);
    }
    return keys;
}

void ConfigFile::erase_section(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return s.name == section; });
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    if (Section* found = find_section(section)) {
        std::erase_if(found->entries, [&](const Entry& e) { return e.key == key; });
    }
}

ConfigStatus ConfigFile::parse(std::string_view text) {
    sections_.clear();
    ConfigStatus status;
    std::string current;
    int line_number = 0;
    std::size_t start = 0;
    // A UTF-8 byte-order mark from a Windows editor is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) start = 3;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++line_number;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;

        std::string reason;
        if (line.front() == '[') {
            std::string_view name = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view();
            if (line.back() != ']') {
                reason = "section header without ']'";
            } else if (!is_valid_name(name)) {
                reason = "bad section name";
            } else {
                current = std::string(name);
                section_for(current);
                continue;
            }
        } else if (std::size_t eq = line.find('='); eq == std::string_view::npos) {
            reason = "no '=' in the line";
        } else {
            std::string_view key = trim(line.substr(0, eq));
            if (!is_valid_name(key)) {
                reason = "bad key";
            } else if (std::optional<Value> value = read_value(trim(line.substr(eq + 1)), reason)) {
                set_value(current, key, std::move(*value));
                continue;
            }
        }
        status.bad_lines.push_back(ConfigBadLine{line_number, std::move(reason)});
    }
    if (!status.bad_lines.empty()) {
        status.code = ConfigError::BadLines;
        status.message = std::to_string(status.bad_lines.size()) + " unreadable line(s) skipped, first at line " +
                         std::to_string(status.bad_lines.front().line) + ": " + status.bad_lines.front().reason;
    }
    return status;
}

std::string ConfigFile::to_text() const {
    std::string out;
    auto append_entries = [&out](const Section& section) {
        for (const Entry& entry : section.entries) {
            out += entry.key;
            out += " = ";
            append_value(out, entry.value);
            out += '\n';
        }
    };
    // The nameless section has no header, so it must come first to be read back as nameless.
    if (const Section* nameless = find_section("")) append_entries(*nameless);
    for (const Section& section : sections_) {
        if (section.name.empty()) continue;
        if (!out.empty()) out += '\n';
        out += '[';
        out += section.name;
        out += "]\n";
        append_entries(section);
    }
    return out;
}

ConfigStatus ConfigFile::load(const std::filesystem::path& path) {
    Result<std::string> bytes = read_all(path);
    if (!bytes) return from_file_error(bytes.error());
    return parse(bytes.value());
}

ConfigStatus ConfigFile::save(const std::filesystem::path& path) const {
    Result<void> written = write_atomic(path, to_text());
    if (!written) return from_file_error(written.error());
    return {};
}

} // namespace engine
