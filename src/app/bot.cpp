/*
 * Plays levels on a running session by tapping screen points and stepping frames, reading the
 * controller and scene to decide what to tap. RunBot repeats one round per level: EnterLevel gets
 * past the panels left on screen, Wander may shuffle the board, and PlayBoardOut solves what is
 * there and taps the plan. Taps go through Tap, which first closes whatever overlay covers the
 * game, then turns the object into a screen point. One BotReport is passed through the rounds and
 * gathers running totals, so a figure for a single level is a difference of two readings.
 */
#include "app/bot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/game_controller.h"
#include "platform/overlay.h"
#include "platform/services.h"
#include "puzzle/board_solver.h"

namespace vx::app {
namespace {

// An object that does not exist counts as not visible, so panels can be asked about by name at any
// time.
bool Visible(Scene& scene, const char* name) {
    GameObject* o = scene.Find(name);
    return o && o->activeInHierarchy();
}

// Closes what the services put over the game, as a player would: an advertisement once its close control
// shows, a rating dialog with "not now".
void DismissOverlays(GameSession& session, BotReport* report) {
    platform::OverlayStack* overlays = session.services().overlays;
    // The limit of 1800 frames, 30 seconds at 60 a second, keeps an overlay that never offers a
    // control from holding the bot forever. Without an overlay stack the loop does not start.
    for (int frames = 0; overlays && overlays->ModalUp() && frames < 60 * 30; ++frames) {
        bool pressed = false;
        for (const char* control : {"AdClose", "NotNow"})
            if (auto p = GameSession::OverlayPointOf(session.scene(), control)) {
                session.scene().input().Tap(*p);
                pressed = true;
                if (report) ++report->overlaysClosed;
                break;
            }
        // A frame is stepped even when there was nothing to press: an advertisement's countdown
        // runs on real time, which moves on only with frames, so its close control would otherwise
        // never appear.
        session.Step();
        if (report) ++report->frames;
        if (pressed) session.StepFrames(2);
    }
}

// Taps an object as a player would: after closing whatever covers the game.
bool Tap(GameSession& session, GameObject* object) {
    // The null report means that overlays closed and frames spent here are left out of the totals.
    DismissOverlays(session, nullptr);
    // The point is worked out after the overlays are gone, since the frames stepped meanwhile may
    // have moved the object. A null object gives no point, so p has to be tested before the object
    // is used.
    auto p = GameSession::ScreenPointOf(session.scene(), object);
    if (!p || !object->activeInHierarchy()) return false;
    session.scene().input().Tap(*p);
    // The tap is only queued as input until a frame is stepped, so this step is what lets the game
    // answer it.
    session.Step();
    return true;
}

// False for a missing or inactive object, which lets a caller fall back to another button, as
// EnterLevel does.
bool TapNamed(GameSession& session, const char* name) {
    GameObject* o = session.scene().Find(name);
    return o && o->activeInHierarchy() && Tap(session, o);
}

// Steps until the condition holds or the frames run out; true when it held.
bool StepUntil(GameSession& session, int64_t maxFrames, const std::function<bool()>& done,
               BotReport& report) {
    // The condition is tested before each step, so one that already holds costs no frames.
    // maxFrames bounds the rounds, and a round may take more frames than one when it has overlays
    // to close.
    for (int64_t i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        DismissOverlays(session, &report);
        session.Step();
        ++report.frames;
        report.peakObjects = std::max(report.peakObjects, session.scene().liveObjectCount());
    }
    // Looks once more, because the last step of the loop may have brought the condition about.
    return done();
}

// The process's resident memory, from the kernel's own count of pages.
double ResidentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    // The second number is the resident page count. With pages of 4096 bytes, 25600 of them make
    // 100 MB. An unreadable file gives 0, which stands for not known.
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plays random moves that launch nothing, through taps; a dead end's notice is answered with its rewind.
void Wander(GameSession& session, int moves, std::mt19937_64& random, BotReport& report) {
    Scene& scene = session.scene();
    GameController* gc = session.game();
    constexpr int kGapFrames = 3;
    auto rewind = [&] {
        if (!Visible(scene, "DeadEndNotice")) return;
        ++report.deadEnds;
        TapNamed(session, "RewindButton");
        session.StepFrames(kGapFrames);
    };
    // gc must not be null here; RunBot has checked it before calling. The notice is dealt with
    // before the legal moves are gathered, so they are read from the board as the rewind left it.
    for (int n = 0; n < moves && gc->LevelInPlay(); ++n) {
        rewind();
        const puzzle::Board& board = gc->board->board();
        std::vector<puzzle::Move> legal;
        for (int s = 0; s < board.rocketCount(); ++s)
            for (int t = 0; t < board.rocketCount(); ++t)
                if (board.CanMove({s, t}) && !board.Launches({s, t})) legal.push_back({s, t});
        // With no move left that launches nothing, wandering stops early. This also protects the
        // pick below, whose upper bound of size() - 1 needs a list that is not empty.
        if (legal.empty()) break;
        const puzzle::Move m = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
        Rocket* from = gc->board->RocketAt(m.from);
        Rocket* to = gc->board->RocketAt(m.to);
        if (!from || !to) break;
        // Both objects are fetched before the first tap, so the second tap goes to the rocket that
        // was picked together with the first.
        GameObject* a = from->gameObject();
        GameObject* b = to->gameObject();
        Tap(session, a);
        session.StepFrames(kGapFrames);
        Tap(session, b);
        session.StepFrames(kGapFrames);
        // Eight frames a move: one stepped by each of the two taps and three after each.
        report.frames += 2 + 2 * kGapFrames;
    }
    // The last move may itself have met a dead end, and the solver should start from a board
    // without the notice.
    rewind();
}

} // namespace

void EnterLevel(GameSession& session, BotReport& report) {
    Scene& scene = session.scene();
    GameController* gc = session.game();
    if (!gc) return;
    constexpr int kGapFrames = 3;
    // Into a level: from the first screen, or the way out of the last level's panel.
    DismissOverlays(session, &report);
    // Handled apart from the chain below, so that whatever screen the continue button leads to is
    // still dealt with in the same call.
    if (Visible(scene, "dailyWonPanel")) {
        TapNamed(session, "DailyWonContinueButton");
        session.StepFrames(kGapFrames);
    }
    if (Visible(scene, "stageCompletePanel")) {
        // The panel can be up before its buttons are, so up to 600 rounds are given for either to
        // show. The next-game button is preferred, and the other is tapped only if that fails.
        StepUntil(
            session, 600,
            [&] { return Visible(scene, "nextGameButton") || Visible(scene, "noThanksButton"); }, report);
        if (!TapNamed(session, "nextGameButton")) TapNamed(session, "noThanksButton");
    } else if (Visible(scene, "endGamePanel")) {
        TapNamed(session, "PlayAgainEndGameButton");
    } else if (Visible(scene, "firstScreen") || gc->board->inPlay().empty()) {
        // Also tried when the board has nothing in play though the first screen is not showing. If
        // rockets are in play and no panel is up, no branch applies and the bot goes on with the
        // current board.
        TapNamed(session, "GameStartButton");
    }
    session.StepFrames(kGapFrames);
    DismissOverlays(session, &report);
}

bool PlayBoardOut(GameSession& session, BotReport& report, bool& won) {
    Scene& scene = session.scene();
    GameController* gc = session.game();
    // Set before the early return, so the caller's flag is defined on every path.
    won = false;
    if (!gc || !gc->board) return false;
    constexpr int kGapFrames = 3; // between taps, as quick fingers would
    // Solve the board as it stands and replay the moves as taps on the rockets by name.
    std::vector<std::string> names;
    // Names are stored by place before any tap, so a planned move from 2 to 5 taps the objects
    // called names[2] and names[5]. A place without a rocket still gets an entry, which keeps
    // index and place in line.
    for (int place = 0; place < gc->board->board().rocketCount(); ++place) {
        Rocket* t = gc->board->RocketAt(place);
        names.push_back(t ? t->gameObject()->name() : std::string());
    }
    puzzle::SolverResult plan = puzzle::SolveBoard(gc->board->board(), {2000000});
    // Without a solution nothing is tapped, but the wait below still runs, so the board can come
    // to its own end and be counted as lost.
    bool ok = plan.solved;
    for (const puzzle::Move& m : plan.moves) {
        if (!ok) break;
        GameObject* from = scene.Find(names[static_cast<std::size_t>(m.from)]);
        GameObject* to = scene.Find(names[static_cast<std::size_t>(m.to)]);
        // ok stays false once an object is missing or a tap fails; the second tap is then skipped
        // and the loop stops at the next move.
        ok = from && to && Tap(session, from);
        session.StepFrames(kGapFrames);
        ok = ok && Tap(session, to);
        session.StepFrames(kGapFrames);
        report.frames += 2 + 2 * kGapFrames;
        ++report.moves;
    }
    // The board ends with a panel: a won level's, a won deal of the day's, or the lost one.
    const bool ended = StepUntil(
        session, 60 * 200,
        [&] {
            return Visible(scene, "stageCompletePanel") || Visible(scene, "dailyWonPanel") ||
                   Visible(scene, "endGamePanel");
        },
        report);
    won = Visible(scene, "stageCompletePanel") || Visible(scene, "dailyWonPanel");
    return ok && ended;
}

BotReport RunBot(GameSession& session, const BotOptions& options, std::ostream& out) {
    BotReport report;
    // One generator serves the whole run, so the picks of later levels depend on how many were
    // drawn before.
    std::mt19937_64 random(options.seed);
    auto wallStart = std::chrono::steady_clock::now();
    Scene& scene = session.scene();

    for (int n = 0; n < options.levels; ++n) {
        GameController* gc = session.game();
        if (!gc) break;
        EnterLevel(session, report);
        // Read after EnterLevel, since entering may have moved the game on to another level.
        int level = gc->currentLevel;
        double startTime = scene.clock().time;
        if (options.wander > 0) Wander(session, options.wander, random, report);

        bool won = false;
        const int64_t movesBefore = report.moves;
        const bool ok = PlayBoardOut(session, report, won);
        // report.moves runs over all levels: 40 before and 52 after means 12 moves for this one.
        const int64_t moves = report.moves - movesBefore;
        // Found out separately because ok is also false when the plan failed but the board still
        // ended.
        const bool ended = won || Visible(scene, "endGamePanel");
        double seconds = scene.clock().time - startTime;
        ++report.levels;
        if (won)
            ++report.won;
        else
            ++report.lost;
        if (!ok) ++report.stuck;
        // The test for a positive interval comes first, as a remainder by 0 is undefined. An
        // interval of 100 reports after levels 100, 200 and so on.
        if (options.reportEvery > 0 && report.levels % options.reportEvery == 0) {
            BotVitals v{report.levels, scene.liveObjectCount(), scene.routines().count(),
                        scene.tweens().count(), ResidentMegabytes()};
            report.vitals.push_back(v);
            char line[200];
            std::snprintf(line, sizeof line,
                          "bot: after %d levels: %zu objects, %zu routines, %zu tweens, %.1f MB resident\n",
                          v.levels, v.objects, v.routines, v.tweens, v.residentMegabytes);
            out << line;
        }
        if (options.verbose) {
            char line[200];
            std::snprintf(line, sizeof line, "bot: level %d %s in %d moves, %.1f s of game time%s\n", level,
                          won ? "won" : "lost", static_cast<int>(moves), seconds, ok ? "" : " (no plan)");
            out << line;
        }
        // With no end panel there is no way out for the next EnterLevel to take, so the run stops.
        // The check comes last so that the unfinished level is still counted and printed.
        if (!ended) break;
    }
    report.gameSeconds = scene.clock().time;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    char total[300];
    std::snprintf(total, sizeof total,
                  "bot: %d levels, %d won, %d lost, %lld moves, %.1f s of game time, %.2f s wall time, peak "
                  "%zu objects, "
                  "%d overlays closed, %d dead ends rewound\n",
                  report.levels, report.won, report.lost, static_cast<long long>(report.moves),
                  report.gameSeconds, report.wallSeconds, report.peakObjects, report.overlaysClosed,
                  report.deadEnds);
    out << total;
    return report;
}

} // namespace vx::app
