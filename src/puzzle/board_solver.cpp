#include "puzzle/board_solver.h"

#include "platform/log.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace vx::puzzle {
namespace {

// A tube is packed into 16 bits: nibble i holds (kind + 1) of the ball at height i and 0 marks a free slot,
// so the code alone gives both the balls and their count.
using TubeCode = std::uint16_t;
using Codes = std::array<TubeCode, kSolverMaxTubes>;
// The canonical state: the codes of the tubes in play sorted largest first, zero-padded. Boards that differ
// only in the order of their tubes are one state. Launched tubes count as zero: the number of balls left
// already tells how many have launched, so nothing is lost.
using StateKey = std::array<std::uint64_t, 4>;
static_assert(sizeof(StateKey) == sizeof(Codes));
static_assert(kSolverKindCount < 16 && kSolverMaxCapacity * 4 <= 16 && kSolverMaxTubes <= 32);

// kRun[c] * (kind + 1) is the code of a tube of c balls of that kind.
constexpr std::array<TubeCode, kSolverMaxCapacity + 1> kRun = {0x0000, 0x0001, 0x0011, 0x0111, 0x1111};

StateKey KeyOf(const Codes& sorted) {
    StateKey key;
    std::memcpy(key.data(), sorted.data(), sizeof(key));
    return key;
}

// The position under search, packed. Tubes keep their places on the board; only the sorted codes are
// canonical.
struct Position {
    int tubeCount = 0;
    int capacity = 4;
    int ballsInPlay = 0; // balls not yet launched; zero means solved
    Codes code{};
    std::array<std::uint8_t, kSolverMaxTubes> count{};
    std::array<bool, kSolverMaxTubes> live{}; // false once launched
    Codes sorted{};

    unsigned Top(int t) const { return (code[t] >> (4 * (count[t] - 1))) & 0xFu; }
    bool Uniform(int t) const { return code[t] == Top(t) * kRun[count[t]]; }
    bool Complete(int t) const { return count[t] == capacity && Uniform(t); }

    void Push(int t, unsigned ball) {
        code[t] = static_cast<TubeCode>(code[t] | (ball << (4 * count[t])));
        ++count[t];
    }
    unsigned Pop(int t) {
        const unsigned ball = Top(t);
        --count[t];
        code[t] = static_cast<TubeCode>(code[t] & ~(0xFu << (4 * count[t])));
        return ball;
    }

    void Apply(int from, int to) {
        const TubeCode oldFrom = code[from];
        const TubeCode oldTo = code[to];
        Push(to, Pop(from));
        Resort(oldFrom, code[from]);
        if (Complete(to)) {
            live[to] = false;
            ballsInPlay -= capacity;
            Resort(oldTo, 0);
        } else {
            Resort(oldTo, code[to]);
        }
    }

    // Takes back Apply(from, to); `before` is the sorted codes from before it. A launched target can only
    // have been launched by this very move, since launched tubes take no moves.
    void Undo(int from, int to, const Codes& before) {
        if (!live[to]) {
            live[to] = true;
            ballsInPlay += capacity;
        }
        Push(from, Pop(to));
        sorted = before;
    }

    // Replaces one occurrence of `before` in the sorted codes by `after`, keeping them sorted.
    void Resort(TubeCode before, TubeCode after) {
        int i = 0;
        while (sorted[i] != before)
            ++i;
        for (; i > 0 && sorted[i - 1] < after; --i)
            sorted[i] = sorted[i - 1];
        for (; i + 1 < kSolverMaxTubes && sorted[i + 1] > after; ++i)
            sorted[i] = sorted[i + 1];
        sorted[i] = after;
    }

    void SortAll() {
        sorted.fill(0);
        int n = 0;
        for (int t = 0; t < tubeCount; ++t) {
            if (!live[t]) continue;
            int i = n++;
            for (; i > 0 && sorted[i - 1] < code[t]; --i)
                sorted[i] = sorted[i - 1];
            sorted[i] = code[t];
        }
    }
};

std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 31;
    x *= 0x7fb5d329728ea185ull;
    x ^= x >> 27;
    x *= 0x81dadef4bc2dd44dull;
    x ^= x >> 33;
    return x;
}

std::uint64_t Hash(const StateKey& k) {
    return Mix(k[0] ^ Mix(k[1] ^ Mix(k[2] ^ Mix(k[3]))));
}

// Open-addressing set of the states seen. A slot is taken when its stamp equals the current search's, so
// starting a search clears nothing.
class StateSet {
public:
    void Begin() {
        // A table grown large by a long search is given back rather than kept for every later search.
        if (_keys.empty() || _keys.size() > kKeepSlots) Reset(kInitialSlots);
        if (++_stamp == 0) {
            _stamps.assign(_stamps.size(), 0);
            _stamp = 1;
        }
        _size = 0;
    }

    // False when the key was there already.
    bool Insert(const StateKey& key) {
        if ((_size + 1) * 2 > _keys.size()) Grow();
        const std::size_t mask = _keys.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (_stamps[i] != _stamp) {
                _stamps[i] = _stamp;
                _keys[i] = key;
                ++_size;
                return true;
            }
            if (_keys[i] == key) return false;
        }
    }

private:
    static constexpr std::size_t kInitialSlots = std::size_t{1} << 12;
    static constexpr std::size_t kKeepSlots = std::size_t{1} << 16;

    void Reset(std::size_t slots) {
        _keys.assign(slots, StateKey{});
        _stamps.assign(slots, 0);
        _stamp = 0;
    }

    void Grow() {
        const std::vector<StateKey> oldKeys = std::move(_keys);
        const std::vector<std::uint32_t> oldStamps = std::move(_stamps);
        _keys.assign(oldKeys.size() * 2, StateKey{});
        _stamps.assign(oldStamps.size() * 2, 0);
        const std::size_t mask = _keys.size() - 1;
        for (std::size_t j = 0; j < oldKeys.size(); ++j) {
            if (oldStamps[j] != _stamp) continue;
            std::size_t i = Hash(oldKeys[j]) & mask;
            while (_stamps[i] == _stamp)
                i = (i + 1) & mask;
            _stamps[i] = _stamp;
            _keys[i] = oldKeys[j];
        }
    }

    std::vector<StateKey> _keys;
    std::vector<std::uint32_t> _stamps;
    std::uint32_t _stamp = 0;
    std::size_t _size = 0;
};

struct PackedMove {
    std::uint8_t from;
    std::uint8_t to;
};

// One level of the depth-first search: its state's sorted codes, and its candidate moves as [begin, end) of
// the shared move buffer; next - 1 is the move taken to the level below.
struct Frame {
    Codes sorted;
    std::uint32_t begin;
    std::uint32_t next;
    std::uint32_t end;
};

struct Workspace {
    StateSet seen;
    std::vector<PackedMove> moves;
    std::vector<Frame> frames;
};

// Appends the moves worth trying from `b`, most promising first. Two cuts keep the search exact: all empty
// tubes are alike, so only the first one is offered; and a tube of a single kind never moves into an empty
// tube, which would only split a run that the tube itself can always take back.
void GenerateMoves(const Position& b, std::vector<PackedMove>& out) {
    // RunElsewhere: a run's ball onto a mixed tube or onto a shorter run, seldom what a solution needs.
    enum Rank { Completes, OntoRun, IntoEmptyExposing, IntoEmpty, OntoMixed, RunElsewhere, RankCount };
    struct Candidate {
        std::uint8_t from, to, rank;
    };
    std::array<Candidate, kSolverMaxTubes * kSolverMaxTubes> found;
    std::array<std::uint32_t, RankCount + 1> slot{};
    int n = 0;
    const auto add = [&](Rank r, int from, int to) {
        found[n++] = {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                      static_cast<std::uint8_t>(r)};
        ++slot[r + 1];
    };

    // Which tubes can take a ball of each kind (indexed by kind + 1), and which hold a single run.
    std::array<std::uint32_t, 16> takes{};
    std::array<unsigned, kSolverMaxTubes> top{};
    std::uint32_t runs = 0;
    int firstEmpty = -1;
    for (int t = 0; t < b.tubeCount; ++t) {
        if (!b.live[t]) continue;
        if (b.count[t] == 0) {
            if (firstEmpty < 0) firstEmpty = t;
            continue;
        }
        top[t] = b.Top(t);
        if (b.Uniform(t)) runs |= 1u << t;
        if (b.count[t] < b.capacity) takes[top[t]] |= 1u << t;
    }

    for (int s = 0; s < b.tubeCount; ++s) {
        if (!b.live[s] || b.count[s] == 0) continue;
        const bool sourceRun = (runs >> s) & 1u;
        if (firstEmpty >= 0 && !sourceRun) {
            // A tube that is not a single run holds at least two balls. Clearing a ball whose neighbour below
            // can go somewhere at once is the likelier progress.
            const unsigned below = (b.code[s] >> (4 * (b.count[s] - 2))) & 0xFu;
            const bool exposing = below == top[s] || (takes[below] & ~(1u << s)) != 0;
            add(exposing ? IntoEmptyExposing : IntoEmpty, s, firstEmpty);
        }
        for (std::uint32_t targets = takes[top[s]] & ~(1u << s); targets != 0; targets &= targets - 1) {
            const int t = std::countr_zero(targets);
            if (!((runs >> t) & 1u)) {
                add(sourceRun ? RunElsewhere : OntoMixed, s, t);
            } else if (b.count[t] + 1 == b.capacity) {
                add(Completes, s, t);
            } else if (!sourceRun || b.count[s] <= b.count[t]) {
                add(OntoRun, s, t); // of two runs of one kind, the shorter pours into the longer first
            } else {
                add(RunElsewhere, s, t);
            }
        }
    }

    // Stable counting sort by rank, straight into the buffer.
    slot[0] = static_cast<std::uint32_t>(out.size());
    for (int r = 0; r < RankCount; ++r)
        slot[r + 1] += slot[r];
    out.resize(slot[RankCount]);
    for (int i = 0; i < n; ++i)
        out[slot[found[i].rank]++] = {found[i].from, found[i].to};
}

bool Reject(const std::string& why) {
    Log::Warning("board solver: " + why + "; board rejected");
    return false;
}

bool Validate(const std::vector<std::vector<int>>& tubes, int capacity) {
    if (capacity < 1 || capacity > kSolverMaxCapacity)
        return Reject("capacity " + std::to_string(capacity) + " is outside 1.." +
                      std::to_string(kSolverMaxCapacity));
    if (tubes.size() > static_cast<std::size_t>(kSolverMaxTubes))
        return Reject(std::to_string(tubes.size()) + " tubes, at most " + std::to_string(kSolverMaxTubes));
    for (std::size_t t = 0; t < tubes.size(); ++t) {
        if (tubes[t].size() > static_cast<std::size_t>(capacity))
            return Reject("tube " + std::to_string(t) + " holds " + std::to_string(tubes[t].size()) +
                          " balls, capacity is " + std::to_string(capacity));
        for (int kind : tubes[t])
            if (kind < 0 || kind >= kSolverKindCount)
                return Reject("tube " + std::to_string(t) + " holds ball kind " + std::to_string(kind));
    }
    return true;
}

} // namespace

struct BoardSearch::Impl {
    Position board;
    Workspace ws;
    SolverResult result;
    SolverLimits limits;
    bool finished = true;

    void Start(const Board& start, SolverLimits searchLimits);
    bool Run(std::size_t states);
};

void BoardSearch::Impl::Start(const Board& start, SolverLimits searchLimits) {
    const std::vector<std::vector<int>>& tubes = start.rockets();
    const int capacity = start.capacity();
    result = {};
    limits = searchLimits;
    finished = true;
    ws.moves.clear();
    ws.frames.clear();
    if (!Validate(tubes, capacity)) {
        result.invalid = true;
        return;
    }
    board = {};
    board.tubeCount = static_cast<int>(tubes.size());
    board.capacity = capacity;
    std::array<int, kSolverKindCount> kindCount{};
    for (int t = 0; t < board.tubeCount; ++t) {
        for (int kind : tubes[t]) {
            board.Push(t, static_cast<unsigned>(kind) + 1);
            ++kindCount[kind];
        }
        board.live[t] = !board.Complete(t);
        if (board.live[t]) board.ballsInPlay += board.count[t];
    }
    if (board.ballsInPlay == 0) {
        result.solved = true;
        return;
    }
    // Every ball has to end in a full tube of its own kind.
    for (int n : kindCount)
        if (n % capacity != 0) return;

    ws.seen.Begin();
    board.SortAll();
    ws.seen.Insert(KeyOf(board.sorted));
    result.statesVisited = 1;
    if (result.statesVisited >= limits.maxStates) {
        result.exhausted = true;
        return;
    }
    GenerateMoves(board, ws.moves);
    ws.frames.push_back({board.sorted, 0, 0, static_cast<std::uint32_t>(ws.moves.size())});
    finished = false;
}

bool BoardSearch::Impl::Run(std::size_t states) {
    for (std::size_t budget = states; !finished;) {
        if (ws.frames.empty()) {
            finished = true; // every state was tried: no solution
            break;
        }
        Frame& frame = ws.frames.back();
        if (frame.next == frame.end) {
            ws.moves.resize(frame.begin);
            ws.frames.pop_back();
            if (!ws.frames.empty()) {
                const Frame& parent = ws.frames.back();
                const PackedMove m = ws.moves[parent.next - 1];
                board.Undo(m.from, m.to, parent.sorted);
            }
            continue;
        }
        const PackedMove m = ws.moves[frame.next++];
        board.Apply(m.from, m.to);
        if (board.ballsInPlay == 0) {
            result.solved = true;
            result.moves.reserve(ws.frames.size());
            for (const Frame& f : ws.frames) {
                const PackedMove& taken = ws.moves[f.next - 1];
                result.moves.push_back({taken.from, taken.to});
            }
            finished = true;
            break;
        }
        if (!ws.seen.Insert(KeyOf(board.sorted))) {
            board.Undo(m.from, m.to, frame.sorted);
            continue;
        }
        if (++result.statesVisited >= limits.maxStates) {
            result.exhausted = true;
            finished = true;
            break;
        }
        const auto begin = static_cast<std::uint32_t>(ws.moves.size());
        GenerateMoves(board, ws.moves);
        ws.frames.push_back({board.sorted, begin, begin, static_cast<std::uint32_t>(ws.moves.size())});
        if (--budget == 0) break;
    }
    return finished;
}

BoardSearch::BoardSearch() : _impl(std::make_unique<Impl>()) {}
BoardSearch::~BoardSearch() = default;

void BoardSearch::Start(const Board& board, SolverLimits limits) {
    _impl->Start(board, limits);
}
bool BoardSearch::Run(std::size_t states) {
    return _impl->Run(states);
}
bool BoardSearch::finished() const {
    return _impl->finished;
}
const SolverResult& BoardSearch::result() const {
    return _impl->result;
}

SolverResult SolveBoard(const Board& board, SolverLimits limits) {
    // One search per thread, so that its tables are reused from call to call.
    thread_local BoardSearch search;
    search.Start(board, limits);
    search.Run(std::numeric_limits<std::size_t>::max());
    return search.result();
}

bool IsSolvable(const Board& board, SolverLimits limits) {
    return SolveBoard(board, limits).solved;
}

} // namespace vx::puzzle
