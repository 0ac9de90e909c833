#pragma once

// What one catching tool gets out of the fish that the inlet currently lets through, as the balance simulators
// see it: the spawn-weighted chance that an attempt lands a fish, and the coins one landed fish brings on
// average, rare fish included. It is read from the model's own chances, so a change to a rule moves the
// estimates with it.

class RiverGameModel;

struct CaptureProfile {
    enum class Tool { hand_net, rod, net };
    // The first weeks of the valley are priced in catalogue coins; the longer runs pay the watershed's factor.
    enum class Valuation { base_value, scaled_value };

    double success = 0.0;
    double value = 0.0;

    static CaptureProfile of(const RiverGameModel& model, Tool tool, Valuation valuation);
};
