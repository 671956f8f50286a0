// The two music loops. Every note is written onto a ring the length of the loop, so a tail that runs past
// the end lands on the start; echoes and reverb run once over the loop's last seconds to warm up, then
// over the loop itself. The result is exactly periodic: the last sample flows into the first.
// All notes are from C major pentatonic (= A minor pentatonic), so no two of them, nor any effect, clash.

#include "art/sound/dsp.h"
#include "art/sound/render.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vx::art::sound {
namespace {

using namespace dsp;

constexpr float kRate = static_cast<float>(kMusicRate);
constexpr float kTailDb = 48.0f;      // a note stops this far below its start, under a short fade
constexpr float kTargetRms = 0.1259f; // -18 dBFS
constexpr float kCeiling = 0.40f;     // the limiter keeps peaks under -8 dBFS

// Two planar channels of a loop, and where it has one, a send: the mono sum of what was put onto the bus
// while Sending, for the echo and the room, which hear no more than that. A send kept as a stereo bus of its
// own was the synthesiser's peak of memory.
class LoopBus {
public:
    explicit LoopBus(int frames, bool withSend = false)
        : _frames(frames), _l(static_cast<std::size_t>(frames), 0.0f),
          _r(static_cast<std::size_t>(frames), 0.0f),
          _send(withSend ? static_cast<std::size_t>(frames) : 0u, 0.0f) {}

    // What is put onto the bus while one of these lives goes to its send too.
    class Sending {
    public:
        explicit Sending(LoopBus& bus) : _bus(bus) { _bus._sending = !_bus._send.empty(); }
        ~Sending() { _bus._sending = false; }
        Sending(const Sending&) = delete;
        Sending& operator=(const Sending&) = delete;

    private:
        LoopBus& _bus;
    };

    int Frames() const { return _frames; }
    float* Left() { return _l.data(); }
    float* Right() { return _r.data(); }
    const float* Left() const { return _l.data(); }
    const float* Right() const { return _r.data(); }
    const float* Send() const { return _send.data(); }

    // The send gets `gain` times what the bus holds so far, summed to mono.
    void SendWhatIsHere(float gain) {
        for (std::size_t i = 0; i < _send.size(); ++i)
            _send[i] += (_l[i] + _r[i]) * gain;
    }
    void ReleaseSend() { std::vector<float>().swap(_send); }

    // Adds `frames` samples of a mono voice from frame `start`, wrapping past the end onto the start.
    template <class Voice> void Add(int start, int frames, float attack, Pan pan, Voice& voice) {
        Place(start, frames, [&](float* block, int done, int n, int pos) {
            voice.Render(block);
            Ramp(block, done, frames, attack);
            Put(block, n, pos, pan);
        });
    }

    // The same for a voice that renders two blocks, each panned on its own.
    template <class Voice>
    void AddPair(int start, int frames, float attack, Pan panA, Pan panB, Voice& voice) {
        float other[kBlock];
        Place(start, frames, [&](float* block, int done, int n, int pos) {
            voice.Render(block, other);
            Ramp(block, done, frames, attack);
            Ramp(other, done, frames, attack);
            Put(block, n, pos, panA);
            Put(other, n, pos, panB);
        });
    }

private:
    static constexpr int kTail = 256; // the last few ms of every note fade, so a cut tail never clicks

    template <class Step> void Place(int start, int& frames, Step&& step) {
        frames = std::min(frames, _frames);
        float block[kBlock];
        int pos = start % _frames;
        for (int done = 0; done < frames; done += kBlock) {
            const int n = std::min(kBlock, frames - done);
            step(block, done, n, pos);
            pos = (pos + n) % _frames;
        }
    }

    // A smooth ramp in over `attack` seconds (no corner for the ear to hear as a tick) and a linear one out
    // over the tail.
    static void Ramp(float* block, int done, int frames, float attack) {
        const float in = 1.0f / std::max(1.0f, attack * kRate);
        if (static_cast<float>(done) * in < 1.0f) {
            for (int i = 0; i < kBlock; ++i) {
                const float x = std::min(1.0f, static_cast<float>(done + i) * in);
                block[i] *= x * x * (3.0f - 2.0f * x);
            }
        }
        if (done + kBlock > frames - kTail) {
            for (int i = 0; i < kBlock; ++i) {
                block[i] *= std::max(0.0f, static_cast<float>(frames - done - i) * (1.0f / kTail));
            }
        }
    }

    void Put(const float* block, int n, int pos, Pan pan) {
        for (int i = 0; i < n;) {
            const int run = std::min(n - i, _frames - pos);
            Accumulate(_l.data() + pos, block + i, run, pan.left);
            Accumulate(_r.data() + pos, block + i, run, pan.right);
            if (_sending) Accumulate(_send.data() + pos, block + i, run, pan.left + pan.right);
            pos += run;
            if (pos == _frames) pos = 0;
            i += run;
        }
    }

    static void Accumulate(float* out, const float* in, int n, float gain) {
        if (n == kBlock) {
            AddScaled(out, in, gain); // the common case
        } else {
            for (int i = 0; i < n; ++i)
                out[i] += in[i] * gain;
        }
    }

    int _frames;
    std::vector<float> _l;
    std::vector<float> _r;
    std::vector<float> _send;
    bool _sending = false;
};

// A voice of partials with a level shape on top.
template <class GainAt> struct Shaped {
    Partials partials;
    Shape<GainAt> level;
    void Render(float* out) {
        float g[kBlock];
        partials.Render(out);
        level.Block(g);
        for (int i = 0; i < kBlock; ++i)
            out[i] *= g[i];
    }
};

// ---- Instruments ----------------------------------------------------------------------------------------

// Plucked string (harp, nylon guitar): harmonics as a string plucked near a fifth of its length gives
// them, the upper ones dying sooner.
void Pluck(LoopBus& bus, int start, float note, float amp, Pan pan) {
    constexpr float kTau = 0.24f;
    static constexpr float kHarmonics[] = {1.0f, 0.45f, 0.22f, 0.10f, 0.05f};
    const float hz = MidiHz(note);
    Partials voice(kTailDb);
    for (int h = 1; h <= 5; ++h) {
        voice.Push(hz * static_cast<float>(h), amp * kHarmonics[h - 1],
                   kTau / std::pow(static_cast<float>(h), 0.7f), kRate);
    }
    bus.Add(start, DecayLength(kTau, kRate, kTailDb), 0.002f, pan, voice);
}

// Round plucked bass, damped after `hold` frames, driven a little into soft saturation: the odd harmonics
// it adds let the bass line carry on small speakers that cannot play its fundamental.
void Bass(LoopBus& bus, int start, int hold, float note, float amp) {
    constexpr float kDamp = 0.035f;
    constexpr float kDrive = 1.4f; // the note's first peak (about 1.1) bends by 4 dB: warm, not fuzzy
    const float hz = MidiHz(note);
    auto gainAt = [hold](int n) {
        return n <= hold ? 1.0f : std::exp(-static_cast<float>(n - hold) / (kDamp * kRate));
    };
    struct Voice {
        Shaped<decltype(gainAt)> tone;
        float amp;
        void Render(float* out) {
            tone.Render(out);
            // Quiet parts pass at `amp` (SoftClip(x) is about x for small x); peaks bend.
            for (int i = 0; i < kBlock; ++i)
                out[i] = SoftClip(out[i] * kDrive) * (amp / kDrive);
        }
    } voice{{Partials(kTailDb), Shape(gainAt)}, amp};
    voice.tone.partials.Push(hz, 1.0f, 0.6f, kRate);
    voice.tone.partials.Push(hz * 2.0f, 0.30f, 0.15f, kRate);
    voice.tone.partials.Push(hz * 3.0f, 0.12f, 0.07f, kRate);
    // A soft 15 ms attack leaves the first moment of the beat to the kick.
    bus.Add(start, hold + DecayLength(kDamp, kRate, kTailDb), 0.015f, Panned(0.0f, 1.0f), voice);
}

// Mallet (marimba-like): the bar's fundamental, a little octave and the short fourth harmonic.
void Mallet(LoopBus& bus, int start, float note, float amp, Pan pan) {
    constexpr float kTau = 0.30f;
    const float hz = MidiHz(note);
    Partials voice(kTailDb);
    voice.Push(hz, amp, kTau, kRate);
    voice.Push(hz * 2.0f, amp * 0.07f, 0.18f, kRate);
    voice.Push(hz * 4.0f, amp * 0.20f, 0.05f, kRate);
    bus.Add(start, DecayLength(kTau, kRate, kTailDb), 0.005f, pan, voice);
}

// Music-box bell: harmonic partials that fade fast over a long pure fundamental, and a bell's 2.76.
void Bell(LoopBus& bus, int start, float note, float amp, float tau, Pan pan) {
    const float hz = MidiHz(note);
    Partials voice(kTailDb);
    voice.Push(hz, amp, tau, kRate);
    voice.Push(hz * 2.0f, amp * 0.12f, tau * 0.5f, kRate);
    voice.Push(hz * 2.76f, amp * 0.10f, tau * 0.3f, kRate);
    voice.Push(hz * 3.0f, amp * 0.22f, tau * 0.25f, kRate);
    voice.Push(hz * 5.0f, amp * 0.10f, tau * 0.12f, kRate);
    bus.Add(start, DecayLength(tau, kRate, kTailDb), 0.004f, pan, voice);
}

// Pad level: a slow smooth swell, a hold, and a release of `release` seconds to -60 dB.
struct PadEnvelope {
    float rise;
    int hold;
    float tau;
    float operator()(int n) const {
        const float x = std::min(1.0f, static_cast<float>(n) / rise);
        const float swell = x * x * (3.0f - 2.0f * x);
        return n <= hold ? swell : swell * std::exp(-static_cast<float>(n - hold) / tau);
    }
};

// A pad chord: for each note two steady voices about 6 cents apart, spread left and right (width, and a
// slow chorus in mono). Their second harmonics follow the swell, so the chord brightens as it grows, like a
// filter opening. One voice for the whole chord: its notes share one envelope.
void PadChord(LoopBus& bus, int start, int hold, const float* notes, int count, float amp, float attack,
              float release, float brightness) {
    struct Voice {
        Partials lowA, lowB, highA, highB;
        Shape<PadEnvelope> level;
        float brightness;
        void Render(float* a, float* b) {
            float ha[kBlock];
            float hb[kBlock];
            float g[kBlock];
            lowA.Render(a);
            lowB.Render(b);
            highA.Render(ha);
            highB.Render(hb);
            level.Block(g);
            for (int i = 0; i < kBlock; ++i) {
                const float shine = brightness * g[i];
                a[i] = (a[i] + shine * ha[i]) * g[i];
                b[i] = (b[i] + shine * hb[i]) * g[i];
            }
        }
    } voice{Partials(kTailDb),
            Partials(kTailDb),
            Partials(kTailDb),
            Partials(kTailDb),
            Shape(PadEnvelope{attack * kRate, hold, release / 6.9f * kRate}),
            brightness};
    for (int n = 0; n < count; ++n) {
        const float hz = MidiHz(notes[n]);
        voice.lowA.Push(hz * 0.9965f, amp, 0.0f, kRate);
        voice.lowB.Push(hz * 1.0035f, amp, 0.0f, kRate);
        voice.highA.Push(hz * 2.0f * 0.9965f, amp, 0.0f, kRate);
        voice.highB.Push(hz * 2.0f * 1.0035f, amp, 0.0f, kRate);
    }
    bus.AddPair(start, hold + static_cast<int>(release * kRate), 0.0f, Panned(-0.55f, 1.0f),
                Panned(0.55f, 1.0f), voice);
}

// A steady sine under the chord, with the pad's swell.
void Sub(LoopBus& bus, int start, int hold, float note, float amp, float attack, float release) {
    Shaped<PadEnvelope> voice{Partials(kTailDb),
                              Shape(PadEnvelope{attack * kRate, hold, release / 6.9f * kRate})};
    voice.partials.Push(MidiHz(note), amp, 0.0f, kRate);
    bus.Add(start, hold + static_cast<int>(release * kRate), 0.0f, Panned(0.0f, 1.0f), voice);
}

// Soft kick: a sine whose pitch drops quickly from a knock to a thump.
void Kick(LoopBus& bus, int start, float amp) {
    constexpr float kTau = 0.10f;
    auto hzAt = [](int n) { return 46.0f + 120.0f * std::exp(-static_cast<float>(n) / (0.03f * kRate)); };
    struct Voice {
        Sweep<decltype(hzAt)> phase;
        Decay level;
        void Render(float* out) {
            float g[kBlock];
            phase.Block(out);
            level.Block(g);
            for (int i = 0; i < kBlock; ++i)
                out[i] = SinTurns(out[i]) * g[i];
        }
    } voice{Sweep(hzAt, kRate), Decay(amp, kTau, kRate)};
    bus.Add(start, DecayLength(kTau, kRate, kTailDb), 0.0015f, Panned(0.0f, 1.0f), voice);
}

// Band-passed noise made once; each hit plays a different stretch of it, so hits differ and cost little.
class NoiseBank {
public:
    static constexpr int kSize = 16384;
    static constexpr int kLongest = 8192; // frames one hit may use

    NoiseBank(float hz, float q, uint32_t seed) : _s(static_cast<std::size_t>(kSize)) {
        Rng rng(seed);
        Biquad filter = Biquad::BandPass(hz, q, kRate);
        for (float& x : _s)
            x = filter.Step(rng.Bipolar());
    }
    const float* At(uint32_t key) const { return _s.data() + key % static_cast<uint32_t>(kSize - kLongest); }

private:
    std::vector<float> _s;
};

// A hit from a noise bank with a fast decay: shaker (high) or snap (middle).
void NoiseHit(LoopBus& bus, const NoiseBank& bank, int start, float tau, float amp, Pan pan, uint32_t key) {
    struct Voice {
        const float* src;
        Decay level;
        void Render(float* out) {
            float g[kBlock];
            level.Block(g);
            for (int i = 0; i < kBlock; ++i)
                out[i] = src[i] * g[i];
            src += kBlock;
        }
    } voice{bank.At(key * 2654435761u), Decay(amp, tau, kRate)};
    const int frames = std::min(NoiseBank::kLongest - kBlock, DecayLength(tau, kRate, kTailDb));
    bus.Add(start, frames, 0.001f, pan, voice);
}

// ---- Effects over the whole loop ------------------------------------------------------------------------

// Runs `step(frame, write)` block by block over the last `warm` frames without writing, then over the
// whole loop: the delays' state at frame 0 is then what the end of the loop left in them. A stretch of
// blocks a call: Run says whether the pass is done.
class Periodic {
public:
    Periodic(int frames, int warm) : _frames(frames), _f(frames - std::min(warm, frames) / kBlock * kBlock) {}
    template <class Step> bool Run(int blocks, Step&& step) {
        for (; blocks > 0; --blocks) {
            if (!_writing && _f >= _frames) {
                _writing = true;
                _f = 0;
            }
            if (_writing && _f >= _frames) return true;
            step(_f, _writing);
            _f += kBlock;
        }
        return _writing && _f >= _frames;
    }

private:
    int _frames;
    int _f;
    bool _writing = false;
};

// Two-tap low-pass on a delayed block: damping that needs no recurrence, so it stays in SIMD.
// `last` carries the previous block's final sample.
void Damp(float* block, float& last, float k) {
    float prev[kBlock];
    prev[0] = last;
    for (int i = 1; i < kBlock; ++i)
        prev[i] = block[i - 1];
    last = block[kBlock - 1];
    for (int i = 0; i < kBlock; ++i)
        block[i] = (1.0f - k) * block[i] + k * prev[i];
}

// Ping-pong echo of a bus's send into `out`, damped a little on every bounce.
class PingPong {
public:
    PingPong(const LoopBus& send, LoopBus& out, float delay, float feedback, float wet)
        : _send(send.Send()), _out(out), _feedback(feedback), _wet(wet), _left(Delay(delay)), _right(Delay(delay)),
          // Warm up for as many bounces as the echo needs to fall 80 dB.
          _pass(out.Frames(), static_cast<int>(std::ceil(-4.0f / std::log10(feedback))) * Delay(delay)) {}

    bool Run(int blocks) {
        return _pass.Run(blocks, [&](int f, bool write) {
            float dl[kBlock];
            float dr[kBlock];
            float nl[kBlock];
            float nr[kBlock];
            _left.Read(dl);
            _right.Read(dr);
            const float* in = _send + f;
            float heardL[kBlock];
            float heardR[kBlock];
            for (int i = 0; i < kBlock; ++i) {
                heardL[i] = dl[i];
                heardR[i] = dr[i];
            }
            Damp(dl, _lastL, 0.35f);
            Damp(dr, _lastR, 0.35f);
            for (int i = 0; i < kBlock; ++i) {
                nl[i] = 0.5f * in[i] + _feedback * dr[i];
                nr[i] = _feedback * dl[i];
            }
            _left.Write(nl);
            _right.Write(nr);
            if (write) {
                AddScaled(_out.Left() + f, heardL, _wet);
                AddScaled(_out.Right() + f, heardR, _wet);
            }
        });
    }

private:
    static int Delay(float seconds) { return static_cast<int>(seconds * kRate); }

    const float* _send;
    LoopBus& _out;
    float _feedback, _wet;
    DelayLine _left, _right;
    float _lastL = 0.0f, _lastR = 0.0f;
    Periodic _pass;
};

// A small room: a feedback delay network of four lines mixed by a Hadamard matrix (every line feeds
// every other, energy kept), damped, with lengths that share no factor so their echoes never line up.
class Reverb {
public:
    Reverb(const LoopBus& send, LoopBus& out, float decay, float wet)
        : _send(send.Send()), _out(out), _decay(decay),
          _wet(wet), _lines{DelayLine(1031), DelayLine(1327), DelayLine(1523),
                            DelayLine(1871)}, // 32 to 58 ms
          _pass(out.Frames(), static_cast<int>(3.0f * kRate)) {}

    bool Run(int blocks) {
        return _pass.Run(blocks, [&](int f, bool write) {
            float d[kLines][kBlock];
            for (int l = 0; l < kLines; ++l) {
                _lines[l].Read(d[l]);
                Damp(d[l], _last[l], 0.4f);
            }
            const float* in = _send + f;
            const float decay = _decay;
            float next[kLines][kBlock];
            for (int i = 0; i < kBlock; ++i) {
                const float x = 0.25f * in[i];
                const float a = d[0][i], b = d[1][i], c = d[2][i], e = d[3][i];
                next[0][i] = x + decay * 0.5f * (a + b + c + e);
                next[1][i] = x + decay * 0.5f * (a - b + c - e);
                next[2][i] = -x + decay * 0.5f * (a + b - c - e);
                next[3][i] = -x + decay * 0.5f * (a - b - c + e);
            }
            for (int l = 0; l < kLines; ++l)
                _lines[l].Write(next[l]);
            if (write) {
                float sideL[kBlock];
                float sideR[kBlock];
                for (int i = 0; i < kBlock; ++i) {
                    sideL[i] = d[0][i] - d[2][i];
                    sideR[i] = d[1][i] - d[3][i];
                }
                AddScaled(_out.Left() + f, sideL, _wet);
                AddScaled(_out.Right() + f, sideR, _wet);
            }
        });
    }

private:
    static constexpr int kLines = 4;
    const float* _send;
    LoopBus& _out;
    float _decay, _wet;
    DelayLine _lines[kLines];
    float _last[kLines] = {};
    Periodic _pass;
};

// Levels the loop to the music loudness, then a look-ahead limiter holds the few peaks that would pass the
// ceiling: a gain per block that dips a little before a peak and recovers over a fifth of a second. It
// knows the whole loop, so it runs round the ring and the loop point stays seamless. Out come interleaved
// 16-bit samples. A stretch of blocks a call: Run says whether the loop is done.
class Master {
public:
    explicit Master(const LoopBus& bus)
        : _bus(bus), _blocks(bus.Frames() / kBlock), _peak(static_cast<std::size_t>(_blocks)),
          _edge(static_cast<std::size_t>(_blocks)) {}

    bool Run(int blocks) {
        const float* l = _bus.Left();
        const float* r = _bus.Right();
        for (; blocks > 0 && _b < _blocks; --blocks, ++_b) {
            if (_stage == 0) {
                const float* bl = l + _b * kBlock;
                const float* br = r + _b * kBlock;
                _sum += static_cast<double>(SumSquaresOf(bl)) + SumSquaresOf(br);
                _peak[static_cast<std::size_t>(_b)] = std::max(PeakOf(bl), PeakOf(br));
            } else {
                Write(_b);
            }
        }
        if (_b < _blocks) return false;
        if (_stage == 1) return true;
        Limit();
        _stage = 1;
        _b = 0;
        return false;
    }
    std::vector<int16_t> Take() { return std::move(_out); }

private:
    // Gain at the start of each block: no more than either block it joins allows, falling at most kAttack
    // a block towards a peak and rising at most kRelease a block after it. Twice round settles the ring.
    void Limit() {
        const int frames = _bus.Frames();
        const float rms = static_cast<float>(std::sqrt(_sum / (2.0 * frames)));
        _level = rms > 0.0f ? kTargetRms / rms : 1.0f;
        constexpr float kAttack = 0.06f;
        constexpr float kRelease = 0.0035f;
        const int blocks = _blocks;
        auto allows = [&](int b) {
            return std::min(1.0f, kCeiling / std::max(1e-9f, _peak[At(b)] * _level));
        };
        for (int b = 0; b < blocks; ++b)
            _edge[At(b)] = std::min(allows(b - 1), allows(b));
        for (int pass = 0; pass < 2; ++pass) {
            for (int b = 2 * blocks - 1; b >= 0; --b)
                _edge[At(b)] = std::min(_edge[At(b)], _edge[At(b + 1)] + kAttack);
            for (int b = 0; b < 2 * blocks; ++b)
                _edge[At(b)] = std::min(_edge[At(b)], _edge[At(b - 1)] + kRelease);
        }
        _out.resize(static_cast<std::size_t>(frames) * 2u);
    }

    // Within a block the gain moves linearly between two edges that both allow its peak, so no sample
    // passes the ceiling. Local arrays let the compiler run this in SIMD.
    void Write(int b) {
        const float g0 = _edge[At(b)] * _level * 32767.0f;
        const float step = (_edge[At(b + 1)] * _level * 32767.0f - g0) / kBlock;
        float bl[kBlock];
        float br[kBlock];
        int16_t o[2 * kBlock];
        std::memcpy(bl, _bus.Left() + b * kBlock, sizeof bl);
        std::memcpy(br, _bus.Right() + b * kBlock, sizeof br);
        for (int i = 0; i < kBlock; ++i) {
            const float g = g0 + step * static_cast<float>(i);
            const float x = bl[i] * g;
            const float y = br[i] * g;
            o[2 * i] = static_cast<int16_t>(static_cast<int32_t>(x + std::copysign(0.5f, x)));
            o[2 * i + 1] = static_cast<int16_t>(static_cast<int32_t>(y + std::copysign(0.5f, y)));
        }
        std::memcpy(_out.data() + 2 * b * kBlock, o, sizeof o);
    }

    std::size_t At(int b) const { return static_cast<std::size_t>(((b % _blocks) + _blocks) % _blocks); }

    const LoopBus& _bus;
    int _blocks;
    int _stage = 0; // 0: measuring, 1: writing
    int _b = 0;
    double _sum = 0.0;
    float _level = 1.0f;
    std::vector<float> _peak;
    std::vector<float> _edge;
    std::vector<int16_t> _out;
};

// ---- Scores ---------------------------------------------------------------------------------------------

struct Chord {
    float root;     // bass note
    float tones[4]; // arpeggio or pad voicing, low to high
};

struct Note {
    int bar;
    float beat; // 0 up to 4
    float note;
};

// A loop made a step at a time, in the order of making it whole, so that the samples are the same: each
// step a bar's notes, a melody, or a stretch of an effect's or the levelling's blocks.
class Loop : public MusicSteps::Maker {
public:
    bool Step() final {
        if (_next < _steps.size() && _steps[_next]()) ++_next;
        return _next == _steps.size();
    }
    std::vector<int16_t> Take() final { return _master ? _master->Take() : std::vector<int16_t>(); }

protected:
    // About a millisecond of an effect's work in a web page; much less in a program.
    static constexpr int kBlocksAStep = 2048;

    void Then(std::function<bool()> step) { _steps.push_back(std::move(step)); }
    void ThenEcho(const LoopBus& send, LoopBus& out, float delay, float feedback, float wet) {
        Then([=, this, &send, &out] {
            if (!_echo) _echo.emplace(send, out, delay, feedback, wet);
            return _echo->Run(kBlocksAStep);
        });
    }
    void ThenRoom(const LoopBus& send, LoopBus& out, float decay, float wet) {
        Then([=, this, &send, &out] {
            if (!_room) _room.emplace(send, out, decay, wet);
            return _room->Run(kBlocksAStep);
        });
    }
    void ThenMaster(const LoopBus& bus) {
        Then([this, &bus] {
            if (!_master) _master.emplace(bus);
            return _master->Run(kBlocksAStep);
        });
    }

private:
    std::vector<std::function<bool()>> _steps;
    std::size_t _next = 0;
    std::optional<PingPong> _echo;
    std::optional<Reverb> _room;
    std::optional<Master> _master;
};

// In game: a light plucked groove at 100 BPM, 12 bars (28.8 s).
class Groove final : public Loop {
public:
    Groove() {
        for (int bar = 0; bar < kBars; ++bar)
            Then([this, bar] {
                Bar(bar);
                return true;
            });
        Then([this] {
            for (const Note& n : kMelody) {
                const int when = n.bar * kBar + static_cast<int>(n.beat * static_cast<float>(kBeat));
                const LoopBus::Sending sent(_dry);
                Mallet(_dry, when, n.note, 0.30f, Panned(0.25f, 1.0f));
            }
            return true;
        });
        ThenEcho(_dry, _dry, 0.45f, 0.32f, 0.30f); // a dotted eighth
        ThenRoom(_dry, _dry, 0.75f, 0.25f);
        Then([this] {
            _dry.ReleaseSend();
            return true;
        });
        ThenMaster(_dry);
    }

private:
    static constexpr int kBars = 12;
    static constexpr int kBeat = static_cast<int>(kRate * 60.0f / 100.0f); // 19200 frames
    static constexpr int kStep = kBeat / 4;                                // a sixteenth
    static constexpr int kBar = kBeat * 4;
    static constexpr Chord kChords[kBars] = {
        {48, {60, 64, 67, 74}}, // C add9
        {45, {57, 60, 64, 67}}, // Am7
        {40, {55, 62, 64, 67}}, // Em7
        {43, {55, 62, 67, 69}}, // G add9
        {48, {60, 64, 67, 74}}, // C add9
        {45, {57, 60, 64, 69}}, // Am
        {50, {57, 62, 67, 72}}, // D7sus4
        {43, {55, 62, 67, 69}}, // G add9
        {45, {57, 60, 64, 67}}, // Am7
        {40, {55, 62, 64, 67}}, // Em7
        {48, {60, 64, 67, 72}}, // C
        {43, {55, 62, 67, 69}}, // G add9
    };
    // Melody: a call, its answer, a higher call, and a sparse close that leads back to the start.
    static constexpr Note kMelody[] = {
        {0, 0.0f, 76},  {0, 1.0f, 79},  {0, 1.5f, 81},  {0, 2.0f, 79},  {0, 3.0f, 76},  {1, 0.0f, 72},
        {1, 1.5f, 74},  {1, 2.0f, 76},  {2, 0.0f, 79},  {2, 1.0f, 76},  {2, 1.5f, 74},  {2, 2.0f, 76},
        {2, 3.0f, 79},  {3, 0.0f, 74},  {3, 3.0f, 72},  {3, 3.5f, 74},  {4, 0.0f, 76},  {4, 1.0f, 79},
        {4, 1.5f, 81},  {4, 2.0f, 84},  {4, 3.0f, 81},  {5, 0.0f, 79},  {5, 1.5f, 76},  {5, 2.0f, 74},
        {5, 3.0f, 72},  {6, 0.0f, 74},  {6, 1.0f, 76},  {6, 1.5f, 81},  {6, 2.0f, 79},  {6, 3.0f, 76},
        {6, 3.5f, 74},  {7, 0.0f, 74},  {8, 1.0f, 81},  {8, 1.5f, 79},  {8, 2.0f, 76},  {9, 1.0f, 79},
        {9, 1.5f, 76},  {9, 2.0f, 74},  {10, 0.0f, 72}, {10, 1.0f, 74}, {10, 1.5f, 76}, {10, 2.0f, 79},
        {10, 3.0f, 81}, {11, 0.0f, 79}, {11, 1.5f, 81}, {11, 2.0f, 79}, {11, 3.0f, 74},
    };
    static constexpr int kArp[8] = {0, 2, 1, 3, 2, 1, 3, 2};
    static constexpr float kArpVelocity[8] = {0.8f, 0.55f, 0.8f, 0.6f, 0.85f, 0.55f, 0.8f, 0.65f};
    static constexpr int kFrames = kBars * kBar;

    void Bar(int bar) {
        const Chord& chord = kChords[bar];
        const int at = bar * kBar;
        const uint32_t key = static_cast<uint32_t>(bar) * 64u;
        // Bass: a tresillo-like figure whose last hit is a fifth up (the octave where the fifth, B, is not
        // in the scale).
        const float up = (static_cast<int>(chord.root) % 12 == 4) ? 12.0f : 7.0f;
        Bass(_dry, at, 5 * kStep, chord.root, 0.24f);
        Bass(_dry, at + 6 * kStep, 3 * kStep, chord.root, 0.18f);
        Bass(_dry, at + 10 * kStep, 2 * kStep, chord.root, 0.15f);
        Bass(_dry, at + 12 * kStep, 3 * kStep, chord.root + up, 0.18f);
        Kick(_dry, at, 0.25f);
        Kick(_dry, at + 8 * kStep, 0.20f);
        NoiseHit(_dry, _snap, at + 4 * kStep, 0.022f, 0.30f, Panned(-0.15f, 1.0f), key + 1u);
        NoiseHit(_dry, _snap, at + 12 * kStep, 0.022f, 0.26f, Panned(-0.15f, 1.0f), key + 2u);
        for (int s = 0; s < 16; ++s) {
            if (s % 8 == 0) continue; // the kick has beats 1 and 3
            const float v = (s % 4 == 2) ? 0.30f : (s % 2 == 0 ? 0.14f : 0.09f);
            NoiseHit(_dry, _shaker, at + s * kStep, 0.018f, v, Panned(0.45f, 1.0f),
                     key + 8u + static_cast<uint32_t>(s));
        }
        for (int e = 0; e < 8; ++e) {
            // A few ms of looseness on the off-beats keeps the plucks from sounding like a sequencer.
            const int loose = (e % 2 == 1) ? static_cast<int>(_humanize.Unit() * 0.006f * kRate) : 0;
            const LoopBus::Sending sent(_dry);
            Pluck(_dry, at + e * 2 * kStep + loose, chord.tones[kArp[e]], 0.16f * kArpVelocity[e],
                  Panned(-0.35f, 1.0f));
        }
        const float low[3] = {chord.tones[1] - 12.0f, chord.tones[2] - 12.0f, chord.tones[3] - 12.0f};
        PadChord(_dry, at, kBar, low, 3, 0.036f, 0.6f, 1.2f, 0.9f);
    }

    LoopBus _dry{kFrames, true}; // the plucks and the melody go through the echo and the room too
    const NoiseBank _shaker{7500.0f, 0.9f, 71u};
    const NoiseBank _snap{2200.0f, 1.8f, 72u};
    Rng _humanize{7u};
};

// First screen: a dreamy pad and a bell melody at 75 BPM, 8 bars (25.6 s).
class Dream final : public Loop {
public:
    Dream() {
        for (int bar = 0; bar < kBars; ++bar)
            Then([this, bar] {
                PadChord(_pad, bar * kBar, kBar, kChords[bar].tones, 4, 0.060f, 1.3f, 2.8f, 0.5f);
                return true;
            });
        Then([this] {
            // The send: half the pad and all the bells; the dry mix: pad and bells.
            _pad.SendWhatIsHere(0.5f);
            const LoopBus::Sending sent(_pad);
            for (const Note& n : kMelody) {
                const int when = n.bar * kBar + static_cast<int>(n.beat * static_cast<float>(kBeat));
                Bell(_pad, when, n.note, 0.30f, 0.9f, Panned(0.15f, 1.0f));
            }
            for (const Note& n : kTwinkles) {
                const int when = n.bar * kBar + static_cast<int>(n.beat * static_cast<float>(kBeat));
                Bell(_pad, when, n.note, 0.08f, 0.5f, Panned((n.bar % 2 == 0) ? -0.6f : 0.6f, 1.0f));
            }
            return true;
        });
        ThenEcho(_pad, _pad, 0.60f, 0.45f, 0.35f); // a dotted eighth
        ThenRoom(_pad, _pad, 0.82f, 0.45f);
        Then([this] {
            _pad.ReleaseSend();
            return true;
        });
        // A steady sine an octave or two under each chord, for warmth; kept out of the echo and the room.
        for (int bar = 0; bar < kBars; ++bar)
            Then([this, bar] {
                Sub(_pad, bar * kBar, kBar, kChords[bar].root, 0.16f, 1.0f, 2.0f);
                return true;
            });
        ThenMaster(_pad);
    }

private:
    static constexpr int kBars = 8;
    static constexpr int kBeat = static_cast<int>(kRate * 60.0f / 75.0f); // 25600 frames
    static constexpr int kBar = kBeat * 4;
    static constexpr Chord kChords[kBars] = {
        {45, {57, 60, 64, 67}}, // Am7
        {48, {55, 60, 62, 64}}, // C add9
        {40, {55, 62, 64, 67}}, // Em7
        {43, {55, 57, 62, 64}}, // G6 sus2
        {45, {57, 60, 64, 67}}, // Am7
        {48, {55, 60, 62, 64}}, // C add9
        {38, {57, 60, 62, 67}}, // D7sus4
        {43, {55, 62, 64, 69}}, // G6/9
    };
    static constexpr Note kMelody[] = {
        {0, 0.0f, 76}, {0, 2.0f, 79}, {0, 3.0f, 81}, {1, 0.0f, 79}, {1, 2.0f, 76}, {1, 3.0f, 74},
        {2, 0.0f, 76}, {2, 3.0f, 79}, {3, 0.0f, 74}, {4, 0.0f, 84}, {4, 2.0f, 81}, {4, 3.0f, 79},
        {5, 0.0f, 79}, {5, 1.0f, 76}, {5, 2.0f, 74}, {5, 3.0f, 76}, {6, 0.0f, 81}, {6, 2.0f, 79},
        {6, 3.0f, 74}, {7, 0.0f, 74}, {7, 2.5f, 72},
    };
    // Soft high twinkles between the melody notes.
    static constexpr Note kTwinkles[] = {
        {0, 1.5f, 88}, {1, 3.5f, 91}, {2, 1.5f, 93}, {3, 2.0f, 88}, {3, 3.5f, 86},
        {4, 1.5f, 91}, {5, 3.5f, 88}, {6, 1.5f, 93}, {7, 1.5f, 91}, {7, 3.5f, 88},
    };
    static constexpr int kFrames = kBars * kBar;

    LoopBus _pad{kFrames, true};
};

} // namespace

MusicSteps::MusicSteps(int soundType) {
    if (soundType == kBackgroundMusic)
        _maker = std::make_unique<Groove>();
    else if (soundType == kFirstScreenMusic)
        _maker = std::make_unique<Dream>();
}

MusicSteps::~MusicSteps() = default;

bool MusicSteps::Step() {
    return !_maker || _maker->Step();
}

std::vector<int16_t> MusicSteps::Take() {
    return _maker ? _maker->Take() : std::vector<int16_t>();
}

} // namespace vx::art::sound
