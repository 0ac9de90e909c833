#pragma once

// The soft light behind a fish-guide portrait, drawn rather than shaded: a pale halo for every discovered
// fish that turns golden and stronger once a fish king of the species has been caught. Its one setting is
// `crowned`; it takes no pointer input.

#include "engine/ui/control.h"

class FishCardGlow : public engine::Control {
public:
    FishCardGlow();

    // Repaints only when the value changes.
    void set_crowned(bool crowned);
    bool is_crowned() const { return crowned_; }

protected:
    void draw(engine::Canvas& canvas) override;

private:
    bool crowned_ = false;
};
