#include "game/hud/facility_price_text.h"

#include <limits>

#include "engine/core/strings.h"

namespace {

constexpr std::string_view OPEN_PAREN = "（";
constexpr std::string_view CLOSE_PAREN = "）";
constexpr std::string_view COIN_WORD = " 金币";
constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::int64_t parse_digits(std::string_view digits) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : digits) {
        const int d = c - '0';
        if (value > (MAX - d) / 10) return MAX;
        value = value * 10 + d;
    }
    return value;
}

// "（" digits [" 金币"] "）" starting exactly at `at`; the match's length, 0 for none.
std::size_t match_parenthesised(std::string_view text, std::size_t at, std::string_view& digits) {
    std::size_t i = at + OPEN_PAREN.size();
    const std::size_t first_digit = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    if (i == first_digit) return 0;
    digits = text.substr(first_digit, i - first_digit);
    if (text.substr(i).starts_with(COIN_WORD)) {
        // The word is optional: a closing parenthesis right after it or right after the digits.
        if (text.substr(i + COIN_WORD.size()).starts_with(CLOSE_PAREN)) {
            return i + COIN_WORD.size() + CLOSE_PAREN.size() - at;
        }
        return 0;
    }
    if (text.substr(i).starts_with(CLOSE_PAREN)) return i + CLOSE_PAREN.size() - at;
    return 0;
}

// Length of the blank (ASCII space or U+3000) that ends just before `end`, 0 for none.
std::size_t blank_before(std::string_view text, std::size_t end) {
    if (end >= 1 && text[end - 1] == ' ') return 1;
    if (end >= IDEOGRAPHIC_SPACE.size() &&
        text.substr(end - IDEOGRAPHIC_SPACE.size(), IDEOGRAPHIC_SPACE.size()) == IDEOGRAPHIC_SPACE) {
        return IDEOGRAPHIC_SPACE.size();
    }
    return 0;
}

} // namespace

FacilityPriceMatch find_facility_price(std::string_view text) {
    FacilityPriceMatch match;
    // The first parenthesised price wins; a parenthesis holding something else ("（6/6）") is skipped.
    for (std::size_t at = text.find(OPEN_PAREN); at != std::string_view::npos; at = text.find(OPEN_PAREN, at + 1)) {
        std::string_view digits;
        if (const std::size_t length = match_parenthesised(text, at, digits); length > 0) {
            match.found = true;
            match.price = parse_digits(digits);
            match.piece = text.substr(at, length);
            return match;
        }
    }
    // Otherwise digits at the very end: blanks, digits, " 金币".
    if (!text.ends_with(COIN_WORD)) return match;
    const std::size_t digits_end = text.size() - COIN_WORD.size();
    std::size_t digits_begin = digits_end;
    while (digits_begin > 0 && is_digit(text[digits_begin - 1])) --digits_begin;
    if (digits_begin == digits_end) return match;
    std::size_t piece_begin = digits_begin;
    while (const std::size_t blank = blank_before(text, piece_begin)) piece_begin -= blank;
    if (piece_begin == digits_begin) return match;
    match.found = true;
    match.price = parse_digits(text.substr(digits_begin, digits_end - digits_begin));
    match.piece = text.substr(piece_begin);
    return match;
}

void remove_facility_price(std::string_view text, std::string_view piece, std::string& out) {
    out.clear();
    if (piece.empty()) {
        out.append(engine::trim(text));
        return;
    }
    std::size_t from = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, from)) {
        out.append(text.substr(from, at - from));
        from = at + piece.size();
    }
    out.append(text.substr(from));
    const std::string_view trimmed = engine::trim(out);
    if (trimmed.size() == out.size()) return;
    // Trimming in place: move the kept part to the front, then cut the rest.
    const std::size_t offset = static_cast<std::size_t>(trimmed.data() - out.data());
    const std::size_t length = trimmed.size();
    out.erase(0, offset);
    out.resize(length);
}
