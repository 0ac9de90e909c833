/*
 * Decodes and encodes UTF-8, and searches, splits, trims, parses and compares text held as bytes.
 * Whole-text decoding and counting both step through utf8_decode, whose returned length moves them
 * on, and all encoding ends in utf8_append. The search, split and trim helpers work on bytes
 * without decoding. Case folding touches ASCII letters only, so byte lengths stay the same and
 * other characters pass unchanged. The functions share no mutable state.
 */
#include "engine/core/strings.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0u) == 0x80u; }

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

constexpr std::string_view IDEOGRAPHIC_SPACE = "\xE3\x80\x80";

} // namespace

// The lead byte fixes how many bytes must follow and supplies the top bits; each following byte
// adds six more. For E2 82 AC the value goes 0x2, 0x82, 0x20AC, with length 3.
Utf8Decoded utf8_decode(std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return {REPLACEMENT_CHARACTER, 0};
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < 0x80u) return {lead, 1};

    std::size_t needed = 0;
    char32_t value = 0;
    // The second byte's range is narrowed for some leads so overlong forms and surrogates are caught
    // at the byte where they go wrong (the Unicode "maximal subpart" rule).
    unsigned char second_low = 0x80u;
    unsigned char second_high = 0xBFu;
    if (lead >= 0xC2u && lead <= 0xDFu) {
        needed = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
        needed = 2;
        value = lead & 0x0Fu;
        // E0 followed by a byte below A0 would encode a value under U+0800, which fits in two
        // bytes; ED followed by A0 or more would be a surrogate.
        if (lead == 0xE0u) second_low = 0xA0u;
        if (lead == 0xEDu) second_high = 0x9Fu;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
        needed = 3;
        value = lead & 0x07u;
        // The same narrowing for four bytes: F0 needs at least 90 to reach U+10000, and F4 at most
        // 8F to stay within U+10FFFF.
        if (lead == 0xF0u) second_low = 0x90u;
        if (lead == 0xF4u) second_high = 0x8Fu;
    } else {
        // Continuation bytes without a lead, C0 and C1 (which could only start overlong forms) and
        // F5 to FF end up here and are consumed one at a time.
        return {REPLACEMENT_CHARACTER, 1};
    }

    std::size_t length = 1;
    for (std::size_t i = 0; i < needed; ++i) {
        if (offset + length >= text.size()) return {REPLACEMENT_CHARACTER, length};
        const auto byte = static_cast<unsigned char>(text[offset + length]);
        const bool fits = i == 0 ? (byte >= second_low && byte <= second_high) : is_continuation(byte);
        // The byte that does not fit is left unconsumed, so it gets its own turn as a lead: E2 82
        // 41 gives U+FFFD with length 2, then the letter A.
        if (!fits) return {REPLACEMENT_CHARACTER, length};
        value = (value << 6) | (byte & 0x3Fu);
        ++length;
    }
    return {value, length};
}

std::u32string utf8_to_code_points(std::string_view text) {
    std::u32string out;
    // Enough for any input, since each code point consumes at least one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Utf8Decoded d = utf8_decode(text, i);
        out.push_back(d.code_point);
        i += d.length;
    }
    return out;
}

void utf8_append(std::string& out, char32_t cp) {
    // Must come before the length is chosen, so that the replacement itself is written in its
    // three-byte form.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf8_encode(char32_t code_point) {
    std::string out;
    utf8_append(out, code_point);
    return out;
}

std::string utf8_from_code_points(std::u32string_view code_points) {
    std::string out;
    // A lower bound only: code points from U+0080 up take two to four bytes, and the string grows
    // as needed.
    out.reserve(code_points.size());
    for (char32_t cp : code_points) utf8_append(out, cp);
    return out;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) i += utf8_decode(text, i).length;
    return count;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

bool contains(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

std::size_t find(std::string_view text, std::string_view needle, std::size_t from) {
    // An offset equal to the size is still searched; only an empty needle matches there.
    if (from > text.size()) return NOT_FOUND;
    return text.find(needle, from);
}

std::string replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty needle matches at every offset without moving start forward, so the loop below
    // would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start));
        out.append(to);
        // Resuming after the match keeps matches from overlapping: replacing "aa" with "b" in
        // "aaa" gives "ba".
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    // Runs even when nothing is left, so "a," gives "a" and an empty piece, and empty text gives
    // one empty piece.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// The result is a view into the caller's bytes, so it must not outlive them. Each loop retries
// both kinds of blank after every removal, because they may be mixed in any order.
std::string_view trim(std::string_view text) {
    while (true) {
        if (!text.empty() && is_ascii_blank(text.front())) {
            text.remove_prefix(1);
        } else if (text.starts_with(IDEOGRAPHIC_SPACE)) {
            text.remove_prefix(IDEOGRAPHIC_SPACE.size());
        } else {
            break;
        }
    }
    while (true) {
        if (!text.empty() && is_ascii_blank(text.back())) {
            text.remove_suffix(1);
        } else if (text.ends_with(IDEOGRAPHIC_SPACE)) {
            text.remove_suffix(IDEOGRAPHIC_SPACE.size());
        } else {
            break;
        }
    }
    return text;
}

std::optional<std::int64_t> parse_int(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both checks matter: "12px" parses without an error but stops at the p, while an overflowing
    // number sets ec. A leading plus sign is refused, as from_chars accepts only a minus.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parse_double(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" as valid numbers, hence the finite check. It also ignores
    // the locale, so the decimal separator is always a point.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = to_lower_ascii(c);
    return out;
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compare_ignore_case(a, b) == 0;
}

int compare_ignore_case(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned so that bytes of non-ASCII characters sort after ASCII whether or
        // not char is signed.
        const auto ca = static_cast<unsigned char>(to_lower_ascii(a[i]));
        const auto cb = static_cast<unsigned char>(to_lower_ascii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With the common part equal, the shorter text sorts first: "ab" before "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
    // The size test rejects a text shorter than the prefix before anything is compared; an empty
    // prefix matches every text.
    return text.size() >= prefix.size() && equals_ignore_case(text.substr(0, prefix.size()), prefix);
}

} // namespace engine
