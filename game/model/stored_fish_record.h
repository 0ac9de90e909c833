#pragma once

// A caught fish waiting in a forest basket or the gorge warehouse until it is sold. The value is the
// fish's own value, before the watershed's fish value factor, which is applied at the sale.

#include <cstdint>
#include <string>

struct StoredFishRecord {
    std::int64_t value = 0;
    bool rare = false;
    std::string name;
    double weight = 0.0;
    bool king = false;

    bool operator==(const StoredFishRecord&) const = default;
};
