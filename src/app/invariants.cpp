/*
 * Judges a running game from outside: it compares what the session, its panels, its store and the
 * recorded service calls show after a frame with what was remembered from earlier frames, and
 * gives back the first contradiction as a Violation. StoreLeft and Opened cover the gap between
 * two runs, while AfterFrame covers the frames in between. AfterFrame reads the new service calls
 * first, since CheckProgress needs the rewards and purchases they announce to explain a change of
 * gold. ScreenOf and ControlsOf keep no state; the checks use them to learn what covers the level
 * and what can be pressed.
 */
#include "app/invariants.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <sqlite3.h>

#include "context/analytics_events.h"
#include "context/daily_record.h"
#include "context/game_context.h"
#include "context/player_data.h"
#include "engine/ui.h"
#include "game/game_controller.h"
#include "game/hud.h"
#include "platform/local/local_ads.h"
#include "platform/overlay.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "screens/first_screen/first_screen.h"
#include "screens/lost/lost_panel.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "shop/shop_controller.h"

namespace vx::app {
namespace {

// A panel that was never created counts as not shown, and so does one whose parent is hidden,
// because the whole hierarchy must be active.
template <class P> bool Shows(GameSession& session) {
    const P* panel = session.context().panels.Find<P>();
    return panel && panel->gameObject()->activeInHierarchy();
}

bool Won(const GameController& gc) {
    // Empty rockets need no launch: with 12 dealt and 2 of them empty, the level is won at 10
    // launches. Before any deal k is 0, and without the k > 0 test 0 >= 0 would already pass for a
    // win.
    const int k = gc.rocketsDealt - gc.emptyRockets;
    return k > 0 && gc.rocketsLaunched >= k;
}

// Searches depth first through all descendants but not t itself. Hidden objects match too, since
// activity is not looked at.
bool HasChildNamed(const Transform& t, std::string_view name) {
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const Transform* c = t.GetChild(i);
        if (c->gameObject()->name() == name || HasChildNamed(*c, name)) return true;
    }
    return false;
}

// "0" + minutes + ":" + two digits of seconds below 60.
bool WellFormedTime(const std::string& s) {
    const std::size_t colon = s.find(':');
    // The last test leaves exactly two characters after the first colon, so five characters in all
    // mean at least two for the minutes: "00:07" and "010:05" pass, "0:07" does not. A second
    // colon fails the digit test below.
    if (s.size() < 5 || s[0] != '0' || colon == std::string::npos || s.size() - colon != 3) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != colon && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // The tens digit of the seconds decides: "01:59" passes, "01:60" does not.
    return s[colon + 1] <= '5';
}

// Finds the first argument of the form name=value. The '=' must follow the name directly, so
// "level" does not match "level_name=7", and the size test keeps that index inside the string.
// "name=" gives an empty string, which differs from the nullopt of an absent argument.
std::optional<std::string> Arg(const ServiceCall& c, std::string_view name) {
    for (const std::string& a : c.args)
        if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=')
            return a.substr(name.size() + 1);
    return std::nullopt;
}

Violation Broken(std::string invariant, std::string detail) {
    return {std::move(invariant), std::move(detail)};
}

} // namespace

std::string ScreenOf(GameSession& session) {
    // A modal overlay is asked about before the panels, as it covers whichever panel is up.
    // Overlays that are not modal leave the panel's name as the answer.
    if (platform::OverlayStack* overlays = session.services().overlays; overlays && overlays->ModalUp())
        return session.ads() && session.ads()->Showing() ? "advertisement" : "dialog";
    return std::string(session.context().panels.ScreenName());
}

// Gathers overlay regions first, then the scene's buttons, then the board's rockets.
// CheckWayForward relies on this list being complete: a control missing here counts as no way on.
std::vector<Control> ControlsOf(GameSession& session) {
    std::vector<Control> controls;
    Scene& scene = session.scene();
    platform::OverlayStack* overlays = session.services().overlays;
    if (overlays && !overlays->empty()) {
        // Overlays describe themselves in the canvas's own view, so each region's centre is turned
        // back into screen pixels by the same canvas below.
        const platform::OverlayCanvas canvas = platform::OverlayCanvas::ForScreen(
            scene.screen().width, scene.screen().height, scene.clock().realtime);
        // Top first, down to the first modal one: what lies under that cannot be pressed.
        const std::vector<platform::Overlay*>& stack = overlays->overlays();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            platform::OverlayFrame frame;
            (*it)->Describe(frame, canvas.view);
            for (const platform::OverlayRegion& r : frame.regions()) {
                // A region without a name cannot be addressed by a script, so it is left out.
                if (r.name.empty()) continue;
                Control c;
                c.name = r.name;
                c.overlay = true;
                c.unique = true;
                canvas.ToScreen(r.rect.centerX(), r.rect.centerY(), c.screen.x, c.screen.y);
                controls.push_back(std::move(c));
            }
            // Tested after the regions are collected, so the modal overlay's own controls are in
            // the list and only those beneath it are dropped.
            if ((*it)->Modal()) break;
        }
        if (overlays->ModalUp()) return controls; // the game under it hears nothing
    }
    auto unique = [&](const std::string& name) {
        // Counts active objects only, so a hidden object with the same name does not make a
        // visible one ambiguous.
        int visible = 0;
        for (GameObject* o : scene.FindAll(name))
            visible += o->activeInHierarchy() ? 1 : 0;
        return visible == 1;
    };
    for (Button* b : PressableButtons(scene)) {
        GameObject* o = b->gameObject();
        Control c;
        c.name = o->name();
        c.screen = *GameSession::ScreenPointOf(scene, o);
        c.unique = unique(c.name);
        // The badge may sit at any depth under the button. CheckWayForward does not accept a
        // control marked this way as a way on.
        c.needsAd = HasChildNamed(o->transform(), "AdBadge");
        controls.push_back(std::move(c));
    }
    if (GameController* gc = session.game(); gc && gc->board)
        for (Rocket* rocket : gc->board->PressableRockets()) {
            Control c;
            c.name = rocket->gameObject()->name();
            c.screen = *GameSession::ScreenPointOf(scene, rocket->gameObject());
            c.unique = unique(c.name);
            c.rocket = true;
            controls.push_back(std::move(c));
        }
    return controls;
}

std::optional<Violation> Invariants::StoreLeft(const std::filesystem::path& dataDir) {
    // The file as the last run left it, on a connection of its own before the next run opens it.
    const std::filesystem::path file = dataDir / "vexilor.db";
    // With an error code the test does not throw; a path that cannot be examined reads as absent.
    // No file is no violation, as a run may have ended before there was a store.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    sqlite3* db = nullptr;
    // Stays in place unless a result row is read, so a failure to open, prepare or step is
    // reported as well as a damaged file.
    std::string verdict = "cannot open";
    // Read-only, so the check neither creates the file nor repairs or changes what the last run
    // left.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // The verdict was copied into a string above, which matters because the column's text dies
        // with the statement. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    if (verdict != "ok")
        return Broken("store", "the store fails its integrity check after a run: " + verdict);
    return std::nullopt;
}

std::optional<Violation> Invariants::Opened(GameSession& session) {
    // The level may come back higher but never lower, while gold must match exactly. On the first
    // opening nothing is remembered and both tests are skipped. The remembered values are not
    // updated here; CheckProgress does that in the next frame.
    const int32_t level = session.store().GetInt("Level"), gold = session.store().GetInt("Gold");
    if (_level && level < *_level)
        return Broken("level",
                      "a reopen read level " + std::to_string(level) + " after " + std::to_string(*_level));
    if (_gold && gold != *_gold)
        return Broken("gold",
                      "a reopen read " + std::to_string(gold) + " gold after " + std::to_string(*_gold));
    _credits.clear(); // a bonus asked for in the last run is never paid in this one
    // These belong to consecutive frames of one run; kept over a restart, they would compare the
    // new session with the old one's last frame.
    _coveredClock.reset();
    _relaxed.reset();
    _levelPay.reset();
    _purchase = false;
    // Calls recorded up to now are skipped, so a reward from the last run cannot explain gold in
    // this one.
    _eventsSeen = ServiceLog::Recorded();
    _sinceWayForward = 0;
    _sinceWayCheck = 0;
    _sinceGoldChanged = 0;
    return std::nullopt;
}

// Turns new service calls into expectations for CheckProgress: _levelPay and _purchase for this
// frame alone, _credits until they are paid.
void Invariants::ReadNewEvents(GameSession& session) {
    for (const ServiceCall* call : ServiceLog::Since(_eventsSeen)) {
        const ServiceCall& c = *call;
        // Progress taken from another device's code: what the store holds now is where it goes on from.
        if (c.service == "progress" && c.name == "taken") {
            // With no remembered values, CheckProgress later in this frame adopts the stored level
            // and gold without comparing them, so a lower level is accepted here.
            _level.reset();
            _gold.reset();
            _credits.clear();
            continue;
        }
        if (c.service != "analytics") continue;
        if (c.name == AnalyticsEvents::kLevelEnd && Arg(c, "success") == "True") {
            const int64_t level = std::stoll(Arg(c, "level_name").value_or("0"));
            // Level 3 pays 150, and from level 10 on the reward stays at 500. A missing level name
            // counts as 0 and so pays nothing.
            _levelPay = std::clamp<int64_t>(50 * level, 0, 500);
        } else if (c.name == AnalyticsEvents::kDailyEnd && Arg(c, "success") == "True") {
            // Paid once a day, by the streak the win made (nothing on a day already paid).
            _levelPay = DailyRecord::RewardFor(DailyRecord::Read(session.store()).streak);
        } else if (c.name == AnalyticsEvents::kSpendVirtualCurrency) {
            if (Arg(c, "item_name_coin_bonus") && Arg(c, "isTaked") == "True") _credits.push_back({{200}});
            // One request with two possible payments: a rise of either 200 or 300 settles it.
            if (Arg(c, "item_name_case_open") && Arg(c, "isTaked") == "True")
                _credits.push_back({{200, 300}});
            // Only the fact of a purchase is kept, not its price, so it explains a fall of gold of
            // any size.
            if (Arg(c, "item_name_purchased_ball_type") || Arg(c, "item_name_purchased_theme_type"))
                _purchase = true;
        }
    }
}

std::optional<Violation> Invariants::AfterFrame(GameSession& session) {
    ++_frame;
    ReadNewEvents(session);
    // The first violation ends the chain. The checks after it do not run in that frame, so what
    // they remember stays as it was.
    std::optional<Violation> v = CheckClock(session);
    if (!v) v = CheckPanels(session);
    if (!v) v = CheckRelaxed(session);
    if (!v) v = CheckProgress(session);
    if (!v) v = CheckWayForward(session);
    // The last two checks run every 30th frame, twice a second at 60 frames per second.
    if (!v && _frame % 30 == 0) v = CheckBounds(session);
    if (!v && _frame % 30 == 0) v = CheckFirstScreen(session);
    // Both expire with the frame, so gold has to move in the same frame as the event that explains
    // it. Credits are left alone, as a bonus may be paid later.
    _levelPay.reset();
    _purchase = false;
    return v;
}

std::optional<Violation> Invariants::CheckClock(GameSession& session) {
    GameController* gc = session.game();
    if (!gc) return std::nullopt;
    Text* t = gc->timeText.get();
    // Applies whether or not the clock runs, so a stopped clock must still show a valid time.
    if (t && !WellFormedTime(t->text)) return Broken("clock", "the clock reads \"" + t->text + "\"");
    // An advertisement or a dialog covers the game as another app would: the level's clock may stay on
    // under it, but no game time passes there, so its text stands still from frame to frame.
    const std::string screen = ScreenOf(session);
    const bool covered = screen == "advertisement" || screen == "dialog";
    // Taking the old text out and clearing it means two texts are compared only when both frames
    // were covered. The first covered frame just records its text, and an uncovered one breaks the
    // chain.
    std::optional<std::string> before = std::exchange(_coveredClock, std::nullopt);
    if (covered && t) {
        if (before && *before != t->text)
            return Broken("clock",
                          "the clock went from " + *before + " to " + t->text + " under the " + screen);
        _coveredClock = t->text;
    }
    if (!gc->clockRunning) {
        // And the other way round: a level in play in plain view runs its clock.
        if (gc->LevelInPlay() && screen.empty())
            return Broken("clock", "the clock stands still on a level in play in plain view");
        return std::nullopt;
    }
    if (Won(*gc)) return Broken("clock", "the clock runs on a won level");
    if (!gc->board || gc->board->inPlay().empty()) return Broken("clock", "the clock runs with no board");
    // Advertisements and dialogs were judged by their unchanged text above; under any other screen
    // the clock must have stopped.
    if (!screen.empty() && !covered) return Broken("clock", "the clock runs while the " + screen + " is up");
    return std::nullopt;
}

// A relaxed level shows no clock, takes no time off its board and is never lost.
std::optional<Violation> Invariants::CheckRelaxed(GameSession& session) {
    GameController* gc = session.game();
    // Emptied first, so a frame without a board or outside relaxed play leaves nothing for the
    // next one to compare with.
    std::optional<RelaxedClock> before = std::exchange(_relaxed, std::nullopt);
    if (!gc || !gc->board || !session.context().switches.relaxed) return std::nullopt;
    const RelaxedClock now{gc->board->dealsMade(), gc->secondsLeft, Shows<LostPanel>(session)};
    // Stored before the tests, so the next frame compares with this one even if a violation is
    // returned below.
    _relaxed = now;
    if (GameObject* face = gc->clockFace.get(); face && face->activeInHierarchy())
        return Broken("relaxed", "the clock shows on a relaxed level");
    if (!before) return std::nullopt;
    // Only the panel's appearance counts: one already up when relaxed play was first seen is not a
    // loss.
    if (now.lost && !before->lost) return Broken("relaxed", "a relaxed level was lost");
    // The number of deals identifies the board. From 90 to 89 seconds on one deal is a violation,
    // while from 90 to 60 across a new deal is not; a rise is accepted.
    if (now.board == before->board && now.seconds < before->seconds)
        return Broken("relaxed", "a relaxed level's clock went from " + std::to_string(before->seconds) +
                                     " to " + std::to_string(now.seconds) + " s");
    return std::nullopt;
}

std::optional<Violation> Invariants::CheckPanels(GameSession& session) {
    GameController* gc = session.game();
    if (!gc) return std::nullopt;
    const bool lost = Shows<LostPanel>(session);
    if (lost && Shows<StageCompletedPanel>(session))
        return Broken("panels", "the stage-completed and lost panels are up together");
    // Judged by the launch counts, so it also catches a loss while the stage-completed panel is
    // not up.
    if (Won(*gc) && lost) return Broken("panels", "a won level was lost");
    return std::nullopt;
}

std::optional<Violation> Invariants::CheckProgress(GameSession& session) {
    const int32_t level = session.store().GetInt("Level"), gold = session.store().GetInt("Gold");
    const float dt = session.scene().clock().deltaTime;
    if (_level && level < *_level)
        return Broken("level", "the stored level went from " + std::to_string(*_level) + " to " +
                                   std::to_string(level));
    _level = std::max(level, _level.value_or(level));
    if (gold < 0) return Broken("gold", "the stored gold is " + std::to_string(gold));
    // Widened to 64 bits so that the difference of two 32-bit values cannot overflow. Without a
    // remembered value the change is 0 and this frame only sets the baseline.
    const int64_t change = _gold ? int64_t{gold} - *_gold : 0;
    // Moved on before the change is judged, so one unexplained change is not reported again in the
    // next frame.
    _gold = gold;
    if (change != 0) {
        _sinceGoldChanged = 0;
        // Gold at its ceiling may take only part of a reward: from 2147483597, a reward of 200
        // raises it by just 50, which is accepted because 50 is above 0 and at most 200.
        const bool saturated = gold == INT32_MAX;
        auto pays = [&](int64_t amount) {
            return change == amount || (saturated && change > 0 && change <= amount);
        };
        if (change > 0) {
            // The level's reward is tried before the credits. If level 4 pays 200 while a bonus of
            // 200 is open, the rise uses up the level's reward and the bonus can still be paid
            // later.
            if (_levelPay && pays(*_levelPay)) {
                _levelPay.reset();
            } else {
                auto credit = std::find_if(_credits.begin(), _credits.end(), [&](const Credit& c) {
                    return std::any_of(c.amounts.begin(), c.amounts.end(), pays);
                });
                if (credit == _credits.end())
                    return Broken("gold",
                                  "gold rose by " + std::to_string(change) + " with no reward to pay it");
                // Each credit explains one rise; a second rise of that amount needs another
                // request.
                _credits.erase(credit);
            }
        } else if (!_purchase) {
            return Broken("gold", "gold fell by " + std::to_string(-change) + " with no purchase");
        }
        return std::nullopt;
    }
    // Counts only frames in which gold stayed the same, so the labels get the full 3 seconds after
    // the last change of a series.
    _sinceGoldChanged += dt;
    if (_sinceGoldChanged < kGoldLabelSeconds) return std::nullopt;
    const std::string want = std::to_string(gold);
    if (GameController* gc = session.game())
        if (Text* t = gc->goldText.get(); t && t->text != want) {
            // A label on its way to the new value (waiting for its coins, counting up) is not wrong yet.
            const CountUpLabel* counter = t->gameObject()->GetComponent<CountUpLabel>();
            if (!counter || !counter->moving())
                return Broken("gold",
                              "the game screen's gold label shows " + t->text + ", the store holds " + want);
        }
    // This label gets no allowance for counting up: once the 3 seconds are over it must match the
    // store.
    if (ShopController* shop = session.context().shop.get(); shop && shop->gameObject()->activeInHierarchy())
        if (Text* t = shop->balanceText.get(); t && t->text != want)
            return Broken("gold", "the shop's gold label shows " + t->text + ", the store holds " + want);
    return std::nullopt;
}

std::optional<Violation> Invariants::CheckWayForward(GameSession& session) {
    // Every tenth of a second: the walk over the scene is the dearest check. Game time only: under an
    // overlay the game stands still.
    _sinceWayCheck += session.scene().clock().deltaTime;
    // Time is added on every frame and used on each sixth, so nothing is lost between checks: six
    // frames of 1/60 s hand over 0.1 s.
    if (_frame % 6 != 0) return std::nullopt;
    const double elapsed = _sinceWayCheck;
    _sinceWayCheck = 0;
    const std::vector<Control> controls = ControlsOf(session);
    // One control that needs no advertisement is enough to start the wait again from zero.
    if (std::any_of(controls.begin(), controls.end(), [](const Control& c) { return !c.needsAd; })) {
        _sinceWayForward = 0;
        return std::nullopt;
    }
    _sinceWayForward += elapsed;
    if (_sinceWayForward < kWayForwardSeconds) return std::nullopt;
    // What remains here needs an advertisement, or there is nothing at all; the names go into the
    // report to show where the player was stuck.
    std::string left;
    for (const Control& c : controls)
        left += (left.empty() ? "" : ", ") + c.name;
    const std::string screen = ScreenOf(session);
    return Broken("way-forward", "no way on from the " + (screen.empty() ? std::string("level") : screen) +
                                     " for " + std::to_string(static_cast<int>(kWayForwardSeconds)) +
                                     " s; left: " + (left.empty() ? "nothing" : left));
}

// The first screen names the level its PLAY starts.
std::optional<Violation> Invariants::CheckFirstScreen(GameSession& session) {
    GameController* gc = session.game();
    if (!gc || !Shows<FirstScreen>(session)) return std::nullopt;
    GameObject* label = session.scene().Find("FirstScreenLevelText");
    // A missing or hidden label is not judged; only a visible text can name the wrong level.
    Text* text = label && label->activeInHierarchy() ? label->GetComponent<Text>() : nullptr;
    if (!text) return std::nullopt;
    const std::string level = std::to_string(gc->GetLevel());
    const std::string& shown = text->text;
    // The text must end in a space and the number. For level 2, "Level 12" also ends in "2", but
    // the character before it is '1', so it is rejected. The strict size test ensures that this
    // character exists.
    if (shown.size() > level.size() && shown.compare(shown.size() - level.size(), level.size(), level) == 0 &&
        shown[shown.size() - level.size() - 1] == ' ')
        return std::nullopt;
    return Broken("first screen", "the first screen shows \"" + shown + "\" and PLAY starts level " + level);
}

std::optional<Violation> Invariants::CheckBounds(GameSession& session) {
    Scene& scene = session.scene();
    // A count equal to its limit still passes: 2000 objects are accepted, 2001 are not.
    if (scene.liveObjectCount() > kMaxObjects)
        return Broken("bounds", std::to_string(scene.liveObjectCount()) + " live objects");
    if (scene.routines().count() > kMaxRoutines)
        return Broken("bounds", std::to_string(scene.routines().count()) + " routines");
    if (scene.tweens().count() > kMaxTweens)
        return Broken("bounds", std::to_string(scene.tweens().count()) + " tweens");
    return std::nullopt;
}

} // namespace vx::app
