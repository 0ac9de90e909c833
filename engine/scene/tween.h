#pragma once

// A small animation script owned by a node: a sequence of steps, each made of tweeners that run together and
// last as long as the longest of them. Property tweeners ease a typed property towards a value; callback
// tweeners call a function. The tree advances running tweens after the process pass; a tween stands still
// while its node is disabled and dies with it.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/signal.h"
#include "engine/core/vector2.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/tween_property.h"

namespace engine {

enum class TransitionType { Linear, Quad, Sine, Back };
enum class EaseType { In, Out, InOut };

// The eased fraction for a linear fraction t in [0, 1]. Back overshoots by the usual 1.70158.
double tween_ease(double t, TransitionType transition, EaseType ease);

class Tweener {
public:
    virtual ~Tweener() = default;
    // Advances by `delta` seconds; returns the part of `delta` left over once the tweener has ended (all of
    // it when it had ended before), or a negative number while it runs.
    virtual double advance(double delta) = 0;
    virtual void start() {}
};

class PropertyTweener final : public Tweener {
public:
    template <typename Value>
    PropertyTweener(NodeRef<Node> target, std::function<Value(Node&)> get, std::function<void(Node&, const Value&)> set,
                    Value to, double duration);

    // Starts from `value` instead of the value the property has when the tweener begins.
    template <typename Value>
    PropertyTweener& from(Value value) {
        set_from(Slot::of(value));
        return *this;
    }
    // Starts from the value the property has now, when the tweener is made.
    PropertyTweener& from_current();
    PropertyTweener& set_trans(TransitionType transition) {
        transition_ = transition;
        return *this;
    }
    PropertyTweener& set_ease(EaseType ease) {
        ease_ = ease;
        return *this;
    }
    PropertyTweener& set_delay(double seconds) {
        delay_ = seconds;
        return *this;
    }

    double advance(double delta) override;
    void start() override;

private:
    // The three value kinds the game animates, as one small value type so the tweener needs no template.
    struct Slot {
        enum class Kind { Number, Vector, Colour } kind = Kind::Number;
        double number = 0.0;
        Vector2 vector;
        Color colour;

        static Slot of(double v) { return Slot{Kind::Number, v, {}, {}}; }
        static Slot of(float v) { return of(static_cast<double>(v)); }
        static Slot of(int v) { return of(static_cast<double>(v)); }
        static Slot of(Vector2 v) { return Slot{Kind::Vector, 0.0, v, {}}; }
        static Slot of(Color v) { return Slot{Kind::Colour, 0.0, {}, v}; }
        Slot lerp(const Slot& to, double t) const;
    };

    void set_from(Slot value);
    std::optional<Slot> read() const;
    void write(const Slot& value);

    NodeRef<Node> target_;
    std::function<Slot(Node&)> get_;
    std::function<void(Node&, const Slot&)> set_;
    Slot from_;
    Slot to_;
    double duration_ = 0.0;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
    TransitionType transition_ = TransitionType::Linear;
    EaseType ease_ = EaseType::InOut;
    bool has_from_ = false;
    bool finished_ = false;
};

class CallbackTweener final : public Tweener {
public:
    explicit CallbackTweener(std::function<void()> callback) : callback_(std::move(callback)) {}
    CallbackTweener& set_delay(double seconds) {
        delay_ = seconds;
        return *this;
    }
    double advance(double delta) override;

private:
    std::function<void()> callback_;
    double delay_ = 0.0;
    double elapsed_ = 0.0;
    bool done_ = false;
};

class IntervalTweener final : public Tweener {
public:
    explicit IntervalTweener(double duration) : duration_(duration) {}
    double advance(double delta) override;

private:
    double duration_ = 0.0;
    double elapsed_ = 0.0;
};

class Tween {
public:
    explicit Tween(Node* owner);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // `target` may be the class the property belongs to or any class derived from it.
    template <typename Target, typename Owner, typename Value, typename To>
    requires std::derived_from<Target, Owner> && std::convertible_to<To, Value> PropertyTweener&
    tween_property(Target* target, const TweenProperty<Owner, Value>& property, To to, double duration) {
        auto get = property.get;
        auto set = property.set;
        return add_property(std::make_unique<PropertyTweener>(
                NodeRef<Node>(static_cast<Node*>(target)),
                std::function<Value(Node&)>([get](Node& n) { return get(static_cast<Owner&>(n)); }),
                std::function<void(Node&, const Value&)>(
                        [set](Node& n, const Value& v) { set(static_cast<Owner&>(n), v); }),
                static_cast<Value>(to), duration));
    }
    CallbackTweener& tween_callback(std::function<void()> callback);
    IntervalTweener& tween_interval(double seconds);

    // The next tweener joins the current step instead of starting a new one.
    Tween& parallel();
    // Defaults for the property tweeners added after this call.
    Tween& set_trans(TransitionType transition);
    Tween& set_ease(EaseType ease);

    // Stops where it stands: no further tweener or callback runs.
    void kill();
    bool is_running() const { return state_ == State::Running; }
    bool is_valid() const { return state_ != State::Killed; }

    // Advances by `delta`; time left over by a finished step flows into the next. False once finished or
    // killed.
    bool step(double delta);

    // Emitted once when the last step ends (not on kill).
    Signal<> finished;

private:
    enum class State { Running, Finished, Killed };
    struct Step {
        std::vector<std::unique_ptr<Tweener>> tweeners;
    };

    PropertyTweener& add_property(std::unique_ptr<PropertyTweener> tweener);
    Step& step_for_new_tweener();

    NodeRef<Node> owner_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    bool current_started_ = false;
    bool join_next_ = false;
    TransitionType default_transition_ = TransitionType::Linear;
    EaseType default_ease_ = EaseType::InOut;
    State state_ = State::Running;
};

template <typename Value>
PropertyTweener::PropertyTweener(NodeRef<Node> target, std::function<Value(Node&)> get,
                                 std::function<void(Node&, const Value&)> set, Value to, double duration)
    : target_(std::move(target)), get_([get = std::move(get)](Node& n) { return Slot::of(get(n)); }),
      set_([set = std::move(set)](Node& n, const Slot& v) {
          if constexpr (std::is_same_v<Value, Vector2>) {
              set(n, v.vector);
          } else if constexpr (std::is_same_v<Value, Color>) {
              set(n, v.colour);
          } else {
              set(n, static_cast<Value>(v.number));
          }
      }),
      to_(Slot::of(to)), duration_(duration) {}

} // namespace engine
