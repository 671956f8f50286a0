#include "engine/frame_pacer.h"

#include <algorithm>

namespace vx {

FramePacer::FramePacer(double now, int frameRate) : _period(0), _due(now) {
    SetRate(frameRate);
}

void FramePacer::SetRate(int frameRate) {
    _period = 1.0 / std::clamp(frameRate, 1, 1000);
}

void FramePacer::FrameEnded(double now, bool presented, double presentSeconds) {
    if (presented) {
        _presentAverage = 0.8 * _presentAverage + 0.2 * std::max(0.0, presentSeconds);
        // A present that waits for the next refresh takes most of a frame on average; one that only copies
        // takes a small part of it.
        _presentWaits = _presentAverage > 0.3 * _period;
    }
    if (presented && _presentWaits) {
        _due = now; // the present already waited for the display
        return;
    }
    _due += _period;
    // A frame that ran late starts the next at once, without a burst of frames to catch up.
    if (_due < now) _due = now;
}

} // namespace vx
