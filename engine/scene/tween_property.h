#pragma once

// A typed handle on one animatable property of a node class: how to read it and how to write it. Tweens take
// these instead of property names, so a misspelt property or a wrong value type fails to compile.

namespace engine {

template <typename Target, typename Value>
struct TweenProperty {
    using TargetType = Target;
    using ValueType = Value;

    Value (*get)(const Target&) = nullptr;
    void (*set)(Target&, const Value&) = nullptr;
};

} // namespace engine
