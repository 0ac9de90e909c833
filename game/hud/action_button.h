#pragma once

// Buttons whose press has a sound of its own: a purchase ("upgrade") or a claim ("reward"). The audio service
// gives every button its click as the button enters the tree, and stays quiet only for a press whose own
// effect has started already; so such a button gets its action before it is added, and the action runs first.

#include <memory>
#include <utility>

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"

template <typename Action>
engine::Button* add_button_with_action(engine::Node& parent, std::unique_ptr<engine::Button> button,
                                       const engine::Lifetime& owner, Action&& action) {
    button->pressed.connect(owner, std::forward<Action>(action));
    return parent.add_child(std::move(button));
}
