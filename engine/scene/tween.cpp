/*
 * Runs a tween as a list of steps, each holding tweeners that play side by side. Tween::step()
 * hands the frame's time to the tweeners of the current step through advance(), which answers -1
 * while a tweener still runs and otherwise the time it did not use. That leftover flows into the
 * next step, so a chain keeps its timing whatever the frame length.
 */
#include "engine/scene/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr double BACK_OVERSHOOT = 1.70158;
// The in-out curve scales its overshoot so each half overshoots about as far as the one-sided curves.
constexpr double BACK_IN_OUT_OVERSHOOT = BACK_OVERSHOOT * 1.525;

double ease_in(double t, TransitionType transition) {
    switch (transition) {
    case TransitionType::Linear:
        return t;
    case TransitionType::Quad:
        return t * t;
    case TransitionType::Sine:
        return 1.0 - std::cos(t * PI * 0.5);
    case TransitionType::Back:
        // Dips below zero before rising to 1: at t = 0.5 it gives about -0.088, so the value first
        // moves away from its target.
        return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
    }
    return t;
}

} // namespace

double tween_ease(double t, TransitionType transition, EaseType ease) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case EaseType::In:
        return ease_in(t, transition);
    case EaseType::Out:
        // Ease-out is ease-in turned round in both time and value: Quad at 0.25 gives 1 - 0.75 *
        // 0.75 = 0.4375.
        return 1.0 - ease_in(1.0 - t, transition);
    case EaseType::InOut:
        // Back has its own halves because its overshoot constant differs here; both give 0.5 at t
        // = 0.5, so the curve has no jump.
        if (transition == TransitionType::Back) {
            const double s = BACK_IN_OUT_OVERSHOOT;
            const double u = t * 2.0;
            if (u < 1.0) return 0.5 * (u * u * ((s + 1.0) * u - s));
            const double v = u - 2.0;
            return 0.5 * (v * v * ((s + 1.0) * v + s) + 2.0);
        }
        return t < 0.5 ? 0.5 * ease_in(t * 2.0, transition) : 1.0 - 0.5 * ease_in((1.0 - t) * 2.0, transition);
    }
    return t;
}

// The weight may lie outside 0..1, since Back overshoots. Copying this slot first keeps its kind,
// and only the member that kind selects is blended.
PropertyTweener::Slot PropertyTweener::Slot::lerp(const Slot& to, double t) const {
    Slot out = *this;
    switch (kind) {
    case Kind::Number:
        out.number = number + (to.number - number) * t;
        break;
    case Kind::Vector:
        out.vector = vector.lerp(to.vector, t);
        break;
    case Kind::Colour:
        out.colour = colour.lerp(to.colour, static_cast<float>(t));
        break;
    }
    return out;
}

void PropertyTweener::set_from(Slot value) {
    // A start of another kind than the end cannot be blended towards it; the current value stays the start.
    if (value.kind != to_.kind) return;
    from_ = value;
    has_from_ = true;
}

// Fixes the start at the moment of the call, whereas a tweener without a start reads the property
// once its delay has passed. With the target gone nothing changes.
PropertyTweener& PropertyTweener::from_current() {
    if (std::optional<Slot> current = read()) set_from(*current);
    return *this;
}

std::optional<PropertyTweener::Slot> PropertyTweener::read() const {
    Node* node = target_.get();
    if (!node) return std::nullopt;
    return get_(*node);
}

void PropertyTweener::write(const Slot& value) {
    if (Node* node = target_.get()) set_(*node, value);
}

void PropertyTweener::start() {
    elapsed_ = 0.0;
    finished_ = false;
}

double PropertyTweener::advance(double delta) {
    if (finished_) return delta;
    // A target that died ends its tweener; the rest of the tween goes on.
    if (!target_.is_valid()) {
        finished_ = true;
        return delta;
    }
    const double before = elapsed_;
    elapsed_ += delta;
    // The delay counts in the same clock as the run, so time past it is already spent on the blend
    // in this very call.
    if (elapsed_ < delay_) return -1.0;
    if (!has_from_ && before <= delay_) {
        // Without an explicit start the tweener starts from whatever the property holds when it begins.
        if (std::optional<Slot> current = read()) from_ = *current;
        has_from_ = true;
    }
    const double run = elapsed_ - delay_;
    if (duration_ <= 0.0 || run >= duration_) {
        // Writes the exact end value instead of a blend, so a long frame cannot overshoot or stop
        // short.
        write(to_);
        finished_ = true;
        // With delay 0.5, duration 1 and elapsed going from 1.4 to 1.6, run is 1.1 and 0.1 is left
        // over. The cap at delta keeps a tweener from handing on more time than it was given.
        return std::min(delta, duration_ <= 0.0 ? run : run - duration_);
    }
    write(from_.lerp(to_, tween_ease(run / duration_, transition_, ease_)));
    return -1.0;
}

double CallbackTweener::advance(double delta) {
    if (done_) return delta;
    elapsed_ += delta;
    if (elapsed_ < delay_) return -1.0;
    // Marked done before the call, so advancing again from inside the callback does not run it
    // twice. The leftover and the function are held in locals, so nothing here reads a member
    // after the callback returns.
    done_ = true;
    const double left = std::min(delta, elapsed_ - delay_);
    std::function<void()> callback = callback_;
    if (callback) callback();
    return left;
}

double IntervalTweener::advance(double delta) {
    const double before = elapsed_;
    elapsed_ += delta;
    // An interval that ended earlier gives back the whole delta, leaving longer tweeners in the
    // same step to decide its length.
    if (before >= duration_) return delta;
    if (elapsed_ < duration_) return -1.0;
    return std::min(delta, elapsed_ - duration_);
}

Tween::Tween(Node* owner) : owner_(owner) {}

// parallel() holds for one tweener only: the flag is cleared whether it joins the last step or,
// with no steps yet, opens the first.
Tween::Step& Tween::step_for_new_tweener() {
    if (join_next_ && !steps_.empty()) {
        join_next_ = false;
        return steps_.back();
    }
    join_next_ = false;
    return steps_.emplace_back();
}

PropertyTweener& Tween::add_property(std::unique_ptr<PropertyTweener> tweener) {
    // Defaults are copied in as the tweener is added, so a later set_trans() or set_ease() on the
    // tween affects only tweeners added after it.
    tweener->set_trans(default_transition_).set_ease(default_ease_);
    PropertyTweener& ref = *tweener;
    step_for_new_tweener().tweeners.push_back(std::move(tweener));
    return ref;
}

CallbackTweener& Tween::tween_callback(std::function<void()> callback) {
    auto tweener = std::make_unique<CallbackTweener>(std::move(callback));
    CallbackTweener& ref = *tweener;
    step_for_new_tweener().tweeners.push_back(std::move(tweener));
    return ref;
}

IntervalTweener& Tween::tween_interval(double seconds) {
    auto tweener = std::make_unique<IntervalTweener>(seconds);
    IntervalTweener& ref = *tweener;
    step_for_new_tweener().tweeners.push_back(std::move(tweener));
    return ref;
}

Tween& Tween::parallel() {
    join_next_ = true;
    return *this;
}

Tween& Tween::set_trans(TransitionType transition) {
    default_transition_ = transition;
    return *this;
}

Tween& Tween::set_ease(EaseType ease) {
    default_ease_ = ease;
    return *this;
}

void Tween::kill() { state_ = State::Killed; }

// Returns true while there is more to play. Several short steps can finish in one call, and a
// tween without steps finishes on its first.
bool Tween::step(double delta) {
    if (state_ != State::Running) return false;
    double remaining = delta;
    while (current_ < steps_.size()) {
        if (!current_started_) {
            current_started_ = true;
            for (auto& tweener : steps_[current_].tweeners) tweener->start();
        }
        // A step lasts as long as its longest tweener: the smallest leftover among them.
        double left = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < steps_[current_].tweeners.size(); ++i) {
            left = std::min(left, steps_[current_].tweeners[i]->advance(remaining));
            // A callback or property setter may have killed the tween; it then stops at once,
            // without emitting finished.
            if (state_ != State::Running) return false;
        }
        if (left < 0.0) return true;
        // If 0.04 of a 0.1 frame is left, the next step starts now with 0.04. A step without
        // tweeners leaves the infinity in place and takes no time.
        remaining = std::isfinite(left) ? left : remaining;
        ++current_;
        current_started_ = false;
    }
    // Set before the signal, so a handler that steps this tween again gets false instead of a
    // second emit.
    state_ = State::Finished;
    finished.emit();
    return false;
}

} // namespace engine
