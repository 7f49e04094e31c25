#pragma once

#include "desktop/xkeyboard.h"

#include <deque>
#include <memory>
#include <utility>

// The queue of the key stream (keystream.h): every key read and not handed on yet, and the
// clicks read between them (keyclicks.h), in the order read.
namespace zem::ui {

struct Click;

// A key or a click in the queue.
struct Queued : TypedKey
{
    Queued(TypedKey key, std::shared_ptr<Click> click = {})
        : TypedKey(std::move(key))
        , click(std::move(click))
    {
    }
    std::shared_ptr<Click> click;
};

using KeyQueue = std::deque<Queued>;

} // namespace zem::ui
