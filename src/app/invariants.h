#pragma once
// What must hold after every frame of a game, whatever the player did: the clock runs exactly while a level
// is in play and nothing covers it, and takes no time off a relaxed level, which is never lost; a won level
// stays won, a way on is never out of reach for long, progress
// never goes back and gold moves only by what the game paid or charged, and nothing piles up. The monkey
// player checks them on random play; a driver script can check them too (`invariants`).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game_session.h"

namespace vx::app {

struct Violation {
    std::string invariant; // a short name: "clock", "panels", "way-forward", "level", "gold", ...
    std::string detail;
};

// What covers the level now, or "" when a level is in plain view: "first screen", "pause menu", "shop",
// "settings", "page", "stage completed", "daily won", "progress code", "progress entry", "lost",
// "advertisement", "dialog".
std::string ScreenOf(GameSession& session);

// The controls a player could press now: visible, interactable and on top at their centre (a control under
// a panel is not one), and the controls of the services' overlays above the game.
struct Control {
    std::string name;
    Vec2 screen;          // the centre, in screen pixels
    bool overlay = false; // a control of an overlay drawn by a service
    bool unique = false;  // no other visible object has the name, so a script can press it by name
    bool needsAd = false; // it asks for a rewarded advertisement (it carries the advertisement badge)
    bool rocket = false;  // a rocket of the board
};
std::vector<Control> ControlsOf(GameSession& session);

class Invariants {
public:
    // The store's file on the data folder as a closed run left it (before the next opens it).
    static std::optional<Violation> StoreLeft(const std::filesystem::path& dataDir);
    // A session was opened (the first or after a restart): what it read must be what the last run left.
    std::optional<Violation> Opened(GameSession& session);
    // After each frame.
    std::optional<Violation> AfterFrame(GameSession& session);

    // Bounds on what a run may hold at once.
    static constexpr std::size_t kMaxObjects = 2000, kMaxRoutines = 200, kMaxTweens = 400;
    // Game seconds a screen may go without any way on that needs no advertisement.
    static constexpr double kWayForwardSeconds = 20;
    // Game seconds after the last change of gold by which its labels must show it.
    static constexpr double kGoldLabelSeconds = 3;

private:
    std::optional<Violation> CheckClock(GameSession& session);
    std::optional<Violation> CheckPanels(GameSession& session);
    std::optional<Violation> CheckWayForward(GameSession& session);
    std::optional<Violation> CheckProgress(GameSession& session);
    std::optional<Violation> CheckBounds(GameSession& session);
    std::optional<Violation> CheckFirstScreen(GameSession& session);
    std::optional<Violation> CheckRelaxed(GameSession& session);
    void ReadNewEvents(GameSession& session);

    struct Credit {
        std::vector<int64_t> amounts; // what one request may pay
    };
    std::optional<int32_t> _level, _gold;
    std::vector<Credit> _credits;     // bonuses asked for and not yet paid
    std::optional<int64_t> _levelPay; // the reward of a level won in this frame
    bool _purchase = false;           // a purchase in this frame
    uint64_t _eventsSeen = 0;
    double _sinceWayForward = 0, _sinceWayCheck = 0;
    double _sinceGoldChanged = 0;
    int _frame = 0;
    // The clock's text at the end of the last frame, while an advertisement or a dialog covered the game.
    std::optional<std::string> _coveredClock;
    // While relaxed: the board and its seconds left at the end of the last frame, and whether the lost
    // panel was up then.
    struct RelaxedClock {
        uint64_t board = 0;
        int32_t seconds = 0;
        bool lost = false;
    };
    std::optional<RelaxedClock> _relaxed;
};

} // namespace vx::app
