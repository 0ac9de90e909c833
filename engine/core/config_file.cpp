/*
 * Reads settings text into ordered sections of typed values and writes them back out. parse cuts
 * the text into lines, split_key and read_value take each line apart, and section_for and put
 * store the result; to_text walks the same vectors and writes each value in a spelling from which
 * read_value recovers its type. Sections and entries sit in vectors that keep the saving order,
 * each with an index from name to position, so a change to a vector must be matched in its index.
 * The append functions and the read functions are two halves of one format and have to change
 * together.
 */
#include "engine/core/config_file.h"

#include "engine/core/files.h"
#include "engine/core/strings.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace engine {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// Uses only escapes that read_quoted understands. Line breaks have to be escaped because parse
// splits the text at '\n' before it looks at quotes, so a raw one would cut the string in two.
void append_quoted(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
            if (text.substr(i).starts_with(BYTE_ORDER_MARK)) {
                // Invisible in an editor and a byte-order mark to some tools, so it is spelled out.
                out += "\\ufeff";
                // Skips two of the mark's three bytes; the loop's own step passes the third.
                i += BYTE_ORDER_MARK.size() - 1;
            } else if (static_cast<unsigned char>(c) < 0x20u || c == 0x7F) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += code;
            } else {
                // Bytes from 0x80 up land here too, so other UTF-8 text is copied unchanged.
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// Bare unless that would not read back: at the very start of the file a leading U+FEFF is taken for a
// byte-order mark, and a quoted key reads the same wherever it stands.
void append_key(std::string& out, std::string_view key) {
    if (key.starts_with(BYTE_ORDER_MARK)) {
        append_quoted(out, key);
    } else {
        out += key;
    }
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
    // Without a precision, to_chars writes the shortest digits that read back to the same double.
    // So 3.0 comes out as "3" and needs the ending added below, while 1e+20 already shows its
    // exponent. The buffer is far longer than the longest such form.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    out += digits;
    // A real that prints like a whole number must still read back as a real.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// The spelling alone carries the type: true is a bool, 3 a whole number, 3.0 a real and "3" a
// string.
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
    // On failure `reason` is set and `after` is left alone, so callers look at `after` only once
    // they have a string.
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // One past the closing quote, so the caller's substr(after) starts with whatever
            // follows the string.
            after = i + 1;
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as a missing closing
        // quote.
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
            // `i` stands on the 'u' and the digits are at i + 1 to i + 4, so the last of them must
            // still lie inside the text.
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
            // Moves to the last digit; the loop's step then goes past it.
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

// Expects text already trimmed, as parse passes it: the words below are compared whole, and a
// leading blank would hide an opening quote.
std::optional<ConfigFile::Value> read_value(std::string_view text, std::string& reason) {
    if (text.empty()) {
        reason = "no value";
        return std::nullopt;
    }
    if (text.front() == '"') {
        std::size_t after = 0;
        std::optional<std::string> s = read_quoted(text, after, reason);
        if (!s) return std::nullopt;
        // Blanks may follow the string but nothing else, so a comment after a value makes the
        // whole line unreadable.
        if (!trim(text.substr(after)).empty()) {
            reason = "text after the closing quote";
            return std::nullopt;
        }
        return ConfigFile::Value(std::move(*s));
    }
    // The words come before the number test, which would otherwise send "true" to parse_double for
    // its 'e'.
    if (text == "true") return ConfigFile::Value(true);
    if (text == "false") return ConfigFile::Value(false);
    if (text == "nan") return ConfigFile::Value(std::nan(""));
    if (text == "inf") return ConfigFile::Value(HUGE_VAL);
    if (text == "-inf") return ConfigFile::Value(-HUGE_VAL);
    // A point or an exponent makes a number real. Digits without either go to parse_int alone, and
    // if that refuses them the value is unreadable, not retried as a real.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        if (std::optional<std::int64_t> whole = parse_int(text)) return ConfigFile::Value(*whole);
    } else if (std::optional<double> real = parse_double(text)) {
        return ConfigFile::Value(*real);
    }
    reason = "unreadable value '" + std::string(text) + "'";
    return std::nullopt;
}

// Drops `name` from the index and from the ordered items, moving the later positions down.
template <typename Index, typename Item>
void erase_named(Index& index, std::vector<Item>& items, std::string_view name) {
    const auto found = index.find(name);
    if (found == index.end()) return;
    // Taken before the index entry goes, since erasing it invalidates `found`.
    const std::size_t position = found->second;
    index.erase(found);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
    // Items behind the gap have moved down by one: with positions 0, 1 and 2, erasing 1 turns 2
    // into 1. This visits the whole index, so an erase costs time linear in the number of names.
    for (auto& entry : index) {
        if (entry.second > position) --entry.second;
    }
}

// A line's key, bare or quoted, and the text after its '='.
struct KeyAndRest {
    std::string key;
    // A view into the line given to split_key, still untrimmed; it is valid only while that text
    // lives.
    std::string_view rest;
};

// `line` must not be empty, since its first character is read at once; parse skips blank lines
// before calling. The key is not checked here, so a quoted one may hold characters that
// is_valid_name then refuses.
std::optional<KeyAndRest> split_key(std::string_view line, std::string& reason) {
    if (line.front() == '"') {
        std::size_t after = 0;
        std::optional<std::string> key = read_quoted(line, after, reason);
        if (!key) return std::nullopt;
        const std::string_view rest = trim(line.substr(after));
        if (!rest.starts_with('=')) {
            reason = "no '=' after the quoted key";
            return std::nullopt;
        }
        return KeyAndRest{std::move(*key), rest.substr(1)};
    }
    // The first '=' ends a bare key and later ones belong to the value: a = "x=y" gives the key a
    // and the string x=y.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        reason = "no '=' in the line";
        return std::nullopt;
    }
    return KeyAndRest{std::string(trim(line.substr(0, eq))), line.substr(eq + 1)};
}

} // namespace

std::string ConfigReadReport::summary() const {
    if (bad_lines.empty()) return {};
    return std::to_string(bad_lines.size()) + " unreadable line(s) skipped, first at line " +
           std::to_string(bad_lines.front().line) + ": " + bad_lines.front().reason;
}

bool ConfigFile::is_valid_name(std::string_view name) {
    // Surrounding blanks would be trimmed off on reading, and the name would come back as a
    // different one.
    if (name.empty() || trim(name).size() != name.size()) return false;
    for (char c : name) {
        // As unsigned, the bytes of non-ASCII UTF-8 text are 0x80 and up and pass; as a signed
        // char they would be negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20u || byte == 0x7Fu) return false;
        if (c == '[' || c == ']' || c == '=' || c == '"' || c == ';' || c == '#') return false;
    }
    return true;
}

// The pointer leads into sections_, so adding or erasing a section can leave it dangling. Use it
// before any change.
const ConfigFile::Section* ConfigFile::find_section(std::string_view name) const {
    const auto found = section_index_.find(name);
    return found != section_index_.end() ? &sections_[found->second] : nullptr;
}

// Finds the section or appends an empty one. It returns a position, not a pointer, because a
// position stays right when a later push_back moves the sections; an erase or clear can still make
// it stale.
std::size_t ConfigFile::section_for(std::string_view name) {
    if (const auto found = section_index_.find(name); found != section_index_.end()) return found->second;
    // The size before the push is the position the new section is about to take.
    section_index_.emplace(std::string(name), sections_.size());
    sections_.push_back(Section{std::string(name), {}, {}});
    return sections_.size() - 1;
}

// A key already present keeps its place and takes the new value, so reading a = 1, b = 2, a = 3
// leaves a = 3 ahead of b = 2.
void ConfigFile::put(Section& section, std::string_view key, Value value) {
    if (const auto found = section.key_index.find(key); found != section.key_index.end()) {
        section.entries[found->second].value = std::move(value);
        return;
    }
    section.key_index.emplace(std::string(key), section.entries.size());
    section.entries.push_back(Entry{std::string(key), std::move(value)});
}

const ConfigFile::Value* ConfigFile::find_value(std::string_view section, std::string_view key) const {
    const Section* found = find_section(section);
    if (found == nullptr) return nullptr;
    const auto entry = found->key_index.find(key);
    return entry != found->key_index.end() ? &found->entries[entry->second].value : nullptr;
}

// Both names are checked before section_for runs, so a refused call leaves no empty section
// behind. The section "" is let through on its own, because is_valid_name rejects empty names.
bool ConfigFile::set_value(std::string_view section, std::string_view key, Value value) {
    if ((!section.empty() && !is_valid_name(section)) || !is_valid_name(key)) return false;
    put(sections_[section_for(section)], key, std::move(value));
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

// A stored real is not converted: for 3.0 this gives `fallback`.
std::int64_t ConfigFile::get_int(std::string_view section, std::string_view key, std::int64_t fallback) const {
    const Value* value = find_value(section, key);
    const std::int64_t* i = value != nullptr ? std::get_if<std::int64_t>(value) : nullptr;
    return i != nullptr ? *i : fallback;
}

double ConfigFile::get_float(std::string_view section, std::string_view key, double fallback) const {
    const Value* value = find_value(section, key);
    if (value == nullptr) return fallback;
    if (const double* d = std::get_if<double>(value)) return *d;
    // A real set to 2 by hand, without the point, is stored as a whole number, and this is what
    // still lets it be read. Beyond 2^53 in size the conversion may round.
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

void ConfigFile::erase_section(std::string_view section) { erase_named(section_index_, sections_, section); }

// The section stays even when its last key goes: has_section still finds it, and a named one is
// still saved as a bare header.
void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    const auto found = section_index_.find(section);
    if (found == section_index_.end()) return;
    Section& target = sections_[found->second];
    erase_named(target.key_index, target.entries, key);
}

void ConfigFile::clear() {
    sections_.clear();
    section_index_.clear();
}

// A bad line ends up in the report and reading carries on with the next one. The old content is
// dropped first, whatever the text holds.
ConfigReadReport ConfigFile::parse(std::string_view text) {
    clear();
    ConfigReadReport report;
    // Keys before the first header go to the nameless section, made when the first one turns up.
    std::optional<std::size_t> current;
    int line_number = 0;
    std::size_t start = 0;
    // A UTF-8 byte-order mark from a Windows editor is not part of the first line. Only the file's own
    // first bytes are one; a key that starts with U+FEFF is saved quoted.
    if (text.starts_with(BYTE_ORDER_MARK)) start = BYTE_ORDER_MARK.size();
    // With <=, text that ends in '\n' yields one last empty line, which is skipped; `start` then
    // passes the size and ends the loop. Empty text takes one such turn as well.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        ++line_number;
        // Comment marks count only at the start of a line; further in they are part of the key or
        // value. Skipped lines have already been numbered, so reports match what an editor shows.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;

        std::string reason;
        if (line.front() == '[') {
            // A line that starts with '[' and ends with ']' has at least two characters, so size()
            // - 2 cannot wrap. "[]" gives an empty name, which is refused below.
            std::string_view name = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view();
            if (line.back() != ']') {
                reason = "section header without ']'";
            } else if (!is_valid_name(name)) {
                reason = "bad section name";
            } else {
                // A header seen before leads back to the same section, so its keys are merged and
                // nothing is stored twice.
                current = section_for(name);
                continue;
            }
        } else if (std::optional<KeyAndRest> split = split_key(line, reason)) {
            if (!is_valid_name(split->key)) {
                reason = "bad key";
            } else if (std::optional<Value> value = read_value(trim(split->rest), reason)) {
                // Made only once a key and value have both been read, so a file without good lines
                // before its first header gets no nameless section.
                if (!current) current = section_for("");
                put(sections_[*current], split->key, std::move(*value));
                continue;
            }
        }
        // Lines that were understood have left through `continue`; what arrives here carries a
        // reason set by one of the steps above.
        report.bad_lines.push_back(ConfigBadLine{line_number, std::move(reason)});
    }
    return report;
}

// Each entry takes exactly one line, which holds because string values are escaped and set_value
// and parse both refuse keys with control characters.
std::string ConfigFile::to_text() const {
    std::string out;
    auto append_entries = [&out](const Section& section) {
        for (const Entry& entry : section.entries) {
            append_key(out, entry.key);
            out += " = ";
            append_value(out, entry.value);
            out += '\n';
        }
    };
    // The nameless section has no header, so it must come first to be read back as nameless.
    if (const Section* nameless = find_section("")) append_entries(*nameless);
    for (const Section& section : sections_) {
        if (section.name.empty()) continue;
        // Puts a blank line between sections but none at the top of the file.
        if (!out.empty()) out += '\n';
        out += '[';
        out += section.name;
        out += "]\n";
        append_entries(section);
    }
    return out;
}

// The old content survives a failed read because only parse clears it, and parse runs after the
// read has succeeded.
Result<ConfigReadReport> ConfigFile::load(const std::filesystem::path& path) {
    Result<std::string> bytes = read_all(path, MAX_FILE_BYTES);
    if (!bytes) return bytes.error();
    return parse(bytes.value());
}

Result<void> ConfigFile::save(const std::filesystem::path& path) const {
    const std::string text = to_text();
    // The same limit that load passes to read_all, checked before the disk is touched. Text of
    // exactly MAX_FILE_BYTES is still written.
    if (text.size() > MAX_FILE_BYTES) {
        return Error{ErrorCode::TooLarge, "settings would take " + std::to_string(text.size()) +
                                                  " bytes, more than the " + std::to_string(MAX_FILE_BYTES) +
                                                  " a settings file may hold; " + path.string() + " was not written"};
    }
    return write_atomic(path, text);
}

} // namespace engine
