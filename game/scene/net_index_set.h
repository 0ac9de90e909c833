#pragma once

// The barrier nets that have already met one fish or piece of debris. Every piece in the river is checked
// against every net each frame, so the set answers and grows without touching the heap for the handful of
// nets a river can hold; an index beyond the bit mask (a save edited by hand) still counts, in a list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class NetIndexSet {
public:
    // True when the index was not in the set before.
    bool insert(int index) {
        if (index >= 0 && index < MASK_BITS) {
            const std::uint64_t bit = std::uint64_t(1) << index;
            if (mask_ & bit) return false;
            mask_ |= bit;
            return true;
        }
        if (std::find(overflow_.begin(), overflow_.end(), index) != overflow_.end()) return false;
        overflow_.push_back(index);
        return true;
    }

    std::size_t count(int index) const {
        if (index >= 0 && index < MASK_BITS) return (mask_ >> index) & 1u;
        return std::size_t(std::count(overflow_.begin(), overflow_.end(), index));
    }

    bool empty() const { return mask_ == 0 && overflow_.empty(); }

    void clear() {
        mask_ = 0;
        overflow_.clear();
    }

private:
    static constexpr int MASK_BITS = 64;
    std::uint64_t mask_ = 0;
    std::vector<int> overflow_;
};
