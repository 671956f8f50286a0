#pragma once
// The board of the level in play, in the scene: the rockets and planets made for a deal and laid out in rows,
// a press on a rocket (lift a planet, land it, or send it back), undo, the extra rocket and a change of skin.
// Which move is legal and what it does is the puzzle board's to say (puzzle/board.h); this component makes
// the scene follow it, and tells the level controller when a rocket launches.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "game/planet.h"
#include "game/planet_set.h"
#include "game/rocket.h"
#include "puzzle/board.h"
#include "puzzle/deal.h"
#include "puzzle/level_table.h"

namespace vx {

class GameController;

class RocketBoard : public ComponentOf<RocketBoard> {
public:
    // Set with the scene.
    Ref<GameObject> rocketTemplate;
    std::vector<PlanetSet> planetSets; // one set of planet templates per skin; set 0 is the default
    Ref<GameController> level;         // told of every launch
    // The deal's check that a board can be won; the solver unless a test puts its own.
    puzzle::SolvableCheck solvable;

    // Deals a new board for a level of that row with the planets of a skin; the old rockets go. The random
    // numbers are the game's unless a deal brings its own (the deal of the day's).
    void Deal(int levelNumber, const puzzle::LevelRow& row, int skin, puzzle::RandomRange random = {});
    // Destroys every rocket (with its planets); the board is empty until the next deal.
    void Clear();
    // A press reached this rocket: the first lifts its top planet, the second lands it on the rocket pressed
    // if the board allows, or sends it back.
    void Press(Rocket& rocket);
    // Takes the last move back, after putting a lifted planet back where it was; never a launching move.
    void Undo();
    // An empty rocket joins the board, the rows laid out again; it is called TubeExtra. Its picture rises
    // from `arrivesFrom` (a screen point: the booster that brought it), when there is one.
    Rocket* AddRocket(std::optional<Vec2> arrivesFrom = std::nullopt);
    // The planets on the board take their looks from another skin's set.
    void Reskin(int skin);
    // Whether a press on the rockets does anything (a panel over the board blocks them).
    void SetPressable(bool pressable);

    const puzzle::Board& board() const { return _board; }
    // The rockets still in play, in their order on the board (launched ones leave it).
    const std::vector<Ref<Rocket>>& inPlay() const { return _inPlay; }
    // The rocket at that place on the board, or none (launched and gone, or no such place).
    Rocket* RocketAt(int place) const;
    // The planets dealt and not launched: four of each kind, in the order their kinds were drawn.
    const std::vector<Ref<Planet>>& planets() const { return _planets; }

    // The lifted planet and its rocket, or none (a planet destroyed with its board counts as none).
    Planet* Lifted() const { return _lifted.get(); }
    Rocket* LiftedFrom() const { return _lifted ? _liftedRocket.get() : nullptr; }
    void ForgetLifted();
    // A lifted planet goes straight back into its slot.
    void PutBackLifted();

    // The rockets a press could reach now (pressable, on the screen, under no panel), in their order on the
    // screen: rows from the top, each row left to right.
    std::vector<Rocket*> PressableRockets() const;
    // The screen point (pixels, top left origin) at a rocket's centre.
    std::optional<Vec2> ScreenPointOf(const Rocket& rocket) const;

    // On a landscape screen the rockets stand in one wide row, spread over the width, instead of the level's
    // rows: as many as the level has, larger. Whether they do now.
    bool wideRow() const { return _wideRow; }
    // Lays the rockets in play out again if the screen turned (landscape or not) since they were.
    void FitScreen();

    // Moves, undos, new boards and an added rocket each change this: a watcher of the board compares it.
    uint64_t revision() const { return _revision; }
    // How many boards were dealt in this scene: a new one has a new number.
    uint64_t dealsMade() const { return _dealsMade; }
    // How many deals the last board took (1 when the first was proven winnable).
    int lastDealAttempts() const { return _lastDealAttempts; }
    // How many times in a row a board may be dealt again before an unproven deal is taken.
    static constexpr int kMaxDeals = 64;

private:
    void LayOut(float rowStep);
    // The spacing of one wide row of `n` rockets: as wide as makes the row span three quarters of the board's
    // space, between 1.2 and 2 bodies apart.
    float WideSpacing(int n) const;
    // On a screen of other proportions than a phone's, the level's rows may fill less than 70 % of the
    // board's space across or down: that direction is spread to three quarters of it, by half again at the
    // most (a tall phone's rows further apart, a tablet's rockets).
    static constexpr float kLeastFill = 0.7f, kSpreadFill = 0.75f;
    // Screens of a phone's proportions (height over width; 16:9 is 1.78) keep the level's layout.
    static constexpr std::pair<float, float> kPhoneTallness{1.6f, 1.9f};
    struct Spread {
        float width;   // from a row's first rocket to its last
        float rowStep; // from a row to the next
    };
    Spread SpreadFor(int rows, float rowStep) const;
    void DealPlanets(int levelNumber, int kinds, int skin, const puzzle::RandomRange& random);
    void Launch(Rocket& rocket);
    std::vector<Rect> RocketBodies() const;

    puzzle::Board _board;
    const puzzle::LevelRow* _row = &puzzle::kLevelTable[0];
    std::vector<Ref<Rocket>> _rockets; // by place on the board, launched ones too
    std::vector<Ref<Rocket>> _inPlay;
    std::vector<Ref<Planet>> _planets;
    Ref<Planet> _lifted;
    Ref<GameObject> _liftedSlot; // the slot the lifted planet rests in
    Ref<Rocket> _liftedRocket;   // and its rocket
    uint64_t _revision = 0, _dealsMade = 0;
    bool _wideRow = false;
    float _rowStep = puzzle::kRowStep; // of the last layout
    int _lastDealAttempts = 0;
};

} // namespace vx
