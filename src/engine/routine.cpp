/*
 * Owns the coroutine frames handed to Start and resumes each one when its wait is over. A frame
 * runs inside Resume, where it may start or stop other routines, so entries are found again by id
 * and removal is left to the end of Step. A finished or stopped entry has its frame destroyed at
 * once if it is suspended, and stays in the list as a husk until Compact.
 */
#include "engine/routine.h"

#include <algorithm>

namespace vx {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : _entries)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().clock = &_clock;
    Entry e;
    e.owner = owner;
    e.handle = h;
    e.id = _nextId++;
    _entries.push_back(e);
    RoutineHandle handle{e.id};
    // Runs at once up to its first wait.
    Resume(_entries.size() - 1);
    return handle;
}

void RoutineScheduler::Resume(std::size_t index) {
    Routine::Handle h = _entries[index].handle;
    uint64_t id = _entries[index].id;
    // While this is set, Stop and StopAll only mark the entry, because destroying a frame that is
    // executing is undefined; the check after the resume destroys it instead.
    _entries[index].running = true;
    ++_stepping;
    h.resume();
    --_stepping;
    // The vector may have grown while the routine ran; find the entry again by id.
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _entries.end()) return;
    it->running = false;
    if (h.done() || it->stopped) {
        h.destroy();
        it->handle = {};
        it->stopped = true;
    }
}

bool RoutineScheduler::Due(const Entry& e) const {
    const WaitCondition& w = e.handle.promise().wait;
    if (_clock.frameCount < w.notBefore) return false;
    switch (w.kind) {
    case WaitCondition::Kind::None:
        return true;
    case WaitCondition::Kind::Time:
        // The tolerance absorbs rounding in summed frame times: a wait until 0.5 is over at
        // 0.4999995 instead of costing another frame.
        return _clock.time + 1e-6 >= w.until;
    case WaitCondition::Kind::Predicate:
        return !w.predicate || w.predicate();
    }
    return true;
}

void RoutineScheduler::Step() {
    // Routines started during this pass have run to their first wait already; they are not resumed again now.
    std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n && i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.stopped || !e.handle || e.running) continue;
        if (Due(e)) Resume(i);
    }
    // Erasing shifts the indices that an outer pass still uses, so a nested Step leaves it to that
    // pass.
    if (_stepping == 0) Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    // Ids start at 1, so an empty handle matches no entry.
    for (Entry& e : _entries) {
        if (e.id != handle.id || e.stopped) continue;
        e.stopped = true;
        // A routine that stops itself is destroyed once it has suspended.
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (Entry& e : _entries) {
        if (e.owner != owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const Entry& e : _entries)
        if (e.id == handle.id) return !e.stopped && e.handle;
    return false;
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (const Entry& e : _entries)
        if (!e.stopped && e.handle) ++n;
    return n;
}

void RoutineScheduler::Compact() {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const Entry& e) { return (e.stopped || !e.handle) && !e.running; }),
                   _entries.end());
}

} // namespace vx
