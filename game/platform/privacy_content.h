#pragma once

// The privacy policy the gate shows before the first start, as plain text without markup. A changed text
// needs a new consent tag in the gate, so that every player is asked again.

#include <string_view>

class PrivacyContent {
public:
    PrivacyContent() = delete;

    static const std::string_view TEXT;
};
