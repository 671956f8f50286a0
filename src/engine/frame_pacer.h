#pragma once
// When a loop's next frame is due, so that it runs at the display's rate whether or not presenting waits for
// the display: with the dummy and offscreen video drivers, and often under a virtual X server, presenting
// returns at once even when vertical sync was asked for.

namespace vx {

class FramePacer {
public:
    FramePacer(double now, int frameRate);
    void SetRate(int frameRate);
    double period() const { return _period; }
    // When the coming frame starts, in the same seconds as `now`.
    double due() const { return _due; }
    // The frame that started at due() ended at `now`; `presented` it showed a picture, which took
    // `presentSeconds` to present.
    void FrameEnded(double now, bool presented, double presentSeconds);
    // Presenting has been seen to wait for the display: then a frame that presented starts the next at once.
    bool presentWaits() const { return _presentWaits; }

private:
    double _period;
    double _due;
    double _presentAverage = 0;
    bool _presentWaits = false;
};

} // namespace vx
