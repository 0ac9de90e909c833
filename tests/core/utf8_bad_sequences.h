#pragma once

// Malformed UTF-8 and what every reader of text must make of it: one U+FFFD per maximal bad piece, the good
// characters around it kept. The string helpers, the font and the line breaker are all held to this table,
// so no part of the engine turns an overlong form or a surrogate into a real glyph.

#include <string>

namespace velmora_test {

struct BadUtf8Case {
    std::string bytes;
    std::u32string code_points;
};

inline const BadUtf8Case BAD_UTF8_CASES[] = {
        {"\x80", {U'\uFFFD'}},                                              // stray continuation
        {"\xC0\xAF", {U'\uFFFD', U'\uFFFD'}},                               // overlong '/'
        {"\xC1\xBF", {U'\uFFFD', U'\uFFFD'}},                               // overlong DEL
        {"\xE0\x80\xAF", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},                // overlong
        {"\xF0\x80\x80\xAF", {U'\uFFFD', U'\uFFFD', U'\uFFFD', U'\uFFFD'}}, // overlong four-byte
        {"\xED\xA0\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},                // surrogate
        {"\xED\xBF\xBF", {U'\uFFFD', U'\uFFFD', U'\uFFFD'}},                // surrogate
        {"\xF4\x90\x80\x80", {U'\uFFFD', U'\uFFFD', U'\uFFFD', U'\uFFFD'}}, // past U+10FFFF
        {"\xF5\x80", {U'\uFFFD', U'\uFFFD'}},                               // impossible lead
        {"\xE9\xB1", {U'\uFFFD'}},                                          // truncated at the end
        {"\xE9\xB1z", {U'\uFFFD', U'z'}},                                   // truncated before ASCII
        {"\xE9\xE9\xB1\xBC", {U'\uFFFD', U'\u9c7c'}},                       // truncated before a character
        {"\xF0\x9F\x90", {U'\uFFFD'}},                                      // truncated four-byte
        {"\xFF\xFEok", {U'\uFFFD', U'\uFFFD', U'o', U'k'}},
        {std::string("a\0b", 3), {U'a', 0, U'b'}}, // NUL is a character
};

} // namespace velmora_test
