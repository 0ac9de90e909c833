#pragma once

// Finds the price inside a facility row's text, where the refresh writes it, so the price badge can show it
// and the row keep only its words. Two forms are prices: digits in full-width parentheses, with or without
// " 金币" before the closing one ("（120 金币）", "（130）"); failing that, digits at the very end between a
// run of blanks (ASCII or ideographic spaces) and " 金币" ("    70 金币"). Hand-written: the ideographic space
// and the full-width parentheses are several bytes each, which a byte-wise pattern matcher gets wrong.

#include <cstdint>
#include <string>
#include <string_view>

struct FacilityPriceMatch {
    bool found = false;
    // The digits; saturated at the largest 64-bit value for an absurdly long run.
    std::int64_t price = 0;
    // The whole matched piece of the text (for the trailing form the leading blanks included); empty when
    // nothing matched.
    std::string_view piece;
};

FacilityPriceMatch find_facility_price(std::string_view text);

// `text` with every occurrence of `piece` removed and blanks trimmed at both ends, written into `out`
// (cleared first; its capacity is kept).
void remove_facility_price(std::string_view text, std::string_view piece, std::string& out);
