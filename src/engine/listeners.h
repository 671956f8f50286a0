#pragma once
// Callbacks that belong to components: one whose object is gone is never called and is dropped at the
// next call; a listener may add or remove listeners while it is being called.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene.h"

namespace vx {

template <class... Args> class Listeners {
public:
    using Callback = std::function<void(Args...)>;

    // `listener` may be none for a callback that belongs to no object.
    void Add(Component* listener, Callback callback) {
        if (!callback) return;
        std::erase_if(_entries, [](const Entry& e) { return e.listener && !e.owner; });
        Entry e;
        e.listener = listener;
        if (listener) e.owner = listener->gameObject();
        e.callback = std::move(callback);
        _entries.push_back(std::move(e));
    }
    void Remove(Component* listener) {
        std::erase_if(_entries, [listener](const Entry& e) { return e.listener == listener; });
    }
    void Invoke(Args... args) {
        std::erase_if(_entries, [](const Entry& e) { return e.listener && !e.owner; });
        // A copy: a listener may add or remove listeners while it runs.
        const std::vector<Entry> entries = _entries;
        for (const Entry& e : entries)
            if (!e.listener || e.owner) e.callback(args...);
    }
    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                      [](const Entry& e) { return !e.listener || e.owner; }));
    }

private:
    struct Entry {
        Ref<GameObject> owner; // reads as empty once the listener's object is gone
        const Component* listener = nullptr;
        Callback callback;
    };
    std::vector<Entry> _entries;
};

} // namespace vx
