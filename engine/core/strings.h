#pragma once

// Helpers for the UTF-8 std::string text the whole game uses: code-point decoding and encoding that turn
// malformed bytes into U+FFFD instead of reading past the end, searching and splitting, trimming that
// knows the ideographic space, and number parsing that says "no" instead of throwing or guessing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
inline constexpr std::size_t NOT_FOUND = std::string_view::npos;

struct Utf8Decoded {
    char32_t code_point = REPLACEMENT_CHARACTER;
    // Bytes consumed, at least 1 while bytes remain, so a loop over malformed text always advances.
    std::size_t length = 0;
};

// Decodes the code point starting at byte `offset`. Overlong forms, surrogates, values past U+10FFFF,
// stray continuation bytes and truncated sequences give U+FFFD; past the end gives length 0.
Utf8Decoded utf8_decode(std::string_view text, std::size_t offset = 0);
std::u32string utf8_to_code_points(std::string_view text);
// Code points that cannot be encoded (surrogates, past U+10FFFF) are written as U+FFFD.
void utf8_append(std::string& out, char32_t code_point);
std::string utf8_encode(char32_t code_point);
std::string utf8_from_code_points(std::u32string_view code_points);
// Number of code points, each malformed sequence counting as one.
std::size_t utf8_length(std::string_view text);

bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view needle);
// Byte offset of the first `needle` at or after `from`, or NOT_FOUND.
std::size_t find(std::string_view text, std::string_view needle, std::size_t from = 0);
// Every occurrence, left to right, without rescanning replaced text. An empty `from` changes nothing.
std::string replace(std::string_view text, std::string_view from, std::string_view to);
// The pieces between separators, empty ones included ("a,,b" gives three). An empty separator gives the
// whole text as one piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);
// Strips ASCII blanks (space, tab, CR, LF, VT, FF) and the ideographic space U+3000 from both ends.
std::string_view trim(std::string_view text);

// The whole text must be the number: no blanks, no trailing junk, no overflow.
std::optional<std::int64_t> parse_int(std::string_view text);
// As parse_int, for decimal or exponent notation; infinities and NaN are refused.
std::optional<double> parse_double(std::string_view text);

char to_lower_ascii(char c);
std::string to_lower_ascii(std::string_view text);
bool equals_ignore_case(std::string_view a, std::string_view b);
// <0, 0 or >0 as a sorts before, with or after b, ASCII letters compared without case.
int compare_ignore_case(std::string_view a, std::string_view b);
bool starts_with_ignore_case(std::string_view text, std::string_view prefix);

} // namespace engine
