/*
 * Builds the board of rockets and planets in the scene and keeps it in step with puzzle::Board,
 * which decides on moves while this code carries them out. A deal makes the rockets, lays them out
 * and only then hangs planets in the slots, because each planet takes its slot's position at that
 * moment. Presses then lift and land planets, and a move the puzzle board reports as launching
 * ends in Launch(). _rockets is indexed by place and keeps launched rockets, so the places in
 * puzzle moves stay valid, while _inPlay drops them and drives layout and presses.
 */
#include "game/rocket_board.h"

#include <algorithm>
#include <string>

#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/board_camera.h"
#include "game/board_effects.h"
#include "game/game_controller.h"
#include "platform/log.h"
#include "puzzle/board_solver.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"

namespace vx {
namespace {

void Play(const Component& board, SoundType type) {
    if (SoundManager* s = ContextOf(board).sounds.get()) s->PlaySound(type, false);
}

// A slot that is gone gives the zero vector, so callers can pass the result on without a check.
Vec3 SlotPosition(const Ref<GameObject>& slot) {
    GameObject* s = slot.get();
    return s ? s->transform().position() : Vec3{};
}

} // namespace

// A place out of range and a rocket already destroyed both come back as null. It reads _rockets
// and not _inPlay, because a launch shortens _inPlay and would shift the indices there.
Rocket* RocketBoard::RocketAt(int place) const {
    return place >= 0 && place < static_cast<int>(_rockets.size())
               ? _rockets[static_cast<std::size_t>(place)].get()
               : nullptr;
}

// The three references are set and dropped together. Nothing moves here, so Press() and
// PutBackLifted() see to the planet's position first.
void RocketBoard::ForgetLifted() {
    _lifted = nullptr;
    _liftedSlot = nullptr;
    _liftedRocket = nullptr;
}

void RocketBoard::Clear() {
    for (const auto& t : _inPlay)
        if (Rocket* rocket = t.get()) scene().Destroy(rocket->gameObject());
    _inPlay.clear();
    _rockets.clear();
    _board = puzzle::Board();
}

void RocketBoard::Deal(int levelNumber, const puzzle::LevelRow& row, int skin, puzzle::RandomRange random) {
    ++_revision;
    ++_dealsMade;
    // Only the address is kept, and later layouts and the extra rocket's scale read through it, so
    // the row must outlive the board dealt from it.
    _row = &row;
    const int n = row.rockets;
    GameObject* templ = rocketTemplate.get();
    if (n > 0 && templ) {
        for (int i = 0; i < n; ++i) {
            GameObject* o = scene().Instantiate(templ, Vec3{0, 0, 1});
            o->SetActive(true);
            auto* rocket = o->GetComponent<Rocket>();
            rocket->board = this;
            _rockets.push_back(rocket);
            _inPlay.push_back(rocket);
            o->SetName("Tube" + std::to_string(i));
            rocket->place = i;
            // Has to come before DealPlanets(), which passes over a slot index the rocket does not
            // have.
            rocket->FindSlots();
        }
        LayOut(puzzle::kRowStep);
    } else if (!templ) {
        Log::Error("game: no tube template in the scene; the board stays empty");
    }
    DealPlanets(levelNumber, row.kinds, skin, random);
    if (n >= 4)
        for (const auto& t : _inPlay)
            t->transform().SetLocalScale({row.scale, row.scale, 1});
}

float RocketBoard::WideSpacing(int n) const {
    const float scale = n >= 4 ? _row->scale : 1.0f;
    const float body = BoardCamera::kBodyWidth * scale;
    // A fifth of a body between neighbours at the least (their touch areas stay apart), two bodies at most.
    const float least = 1.2f * body, most = 2 * body;
    Camera* cam = scene().mainCamera();
    auto* framing = cam ? cam->gameObject()->GetComponent<BoardCamera>() : nullptr;
    // Without a framing camera there is no area to measure, and a single rocket would divide by n
    // - 1 = 0 below.
    if (!framing || n < 2) return least;
    const Rect area = framing->BoardArea(framing->margin);
    // As tall as the space allows (the rockets and a lifted planet's room over them), then as wide as three
    // quarters of it at that size.
    const float ppu = area.h / (BoardCamera::kRocketReach * scale + BoardCamera::kLiftRoom);
    // Spacing runs from centre to centre, so one body comes off the span. With bodies 1 unit wide
    // and an area 12 units across, five rockets get (9 - 1) / 4 = 2 units, just the upper limit;
    // thirteen get 8 / 12 = 0.67 and are held at the lower one, 1.2.
    const float wanted = (0.75f * area.w / ppu - body) / static_cast<float>(n - 1);
    return std::clamp(wanted, least, most);
}

// Width and row step are judged apart, both at the size of the level's unspread layout, so
// widening the rows does not change the answer for their step.
RocketBoard::Spread RocketBoard::SpreadFor(int rows, float rowStep) const {
    Spread spread{_row->width, rowStep};
    Camera* cam = scene().mainCamera();
    auto* framing = cam ? cam->gameObject()->GetComponent<BoardCamera>() : nullptr;
    // The level's layout is made for a phone's 16:9: there it stands as it is.
    const ScreenInfo& s = scene().screen();
    // A zero width gives a tallness of 0, which is outside the phone range, instead of a division
    // by zero.
    const float tallness = s.width > 0 ? static_cast<float>(s.height) / static_cast<float>(s.width) : 0;
    if (!framing || rows < 2 || (tallness >= kPhoneTallness.first && tallness <= kPhoneTallness.second))
        return spread;
    const float scale = static_cast<int>(_inPlay.size()) >= 4 ? _row->scale : 1.0f;
    const Rect area = framing->BoardArea(framing->margin), space = framing->Space();
    // The board as the level lays it out, at the size the space allows.
    const float collider = (BoardCamera::kBodyWidth + 0.07f) * scale;
    const float reach = BoardCamera::kRocketReach * scale + BoardCamera::kLiftRoom;
    const float wide = _row->width + collider, tall = rowStep * static_cast<float>(rows - 1) + reach;
    // The tighter direction sets the size. Example: a 4-unit row with a 1-unit collider at 100
    // pixels per unit covers 500 of 1000 pixels, under 70 %; three quarters would need 750 / 100 -
    // 1 = 6.5 units, and the cap of one and a half times holds it at 6.
    const float ppu = std::min(area.w / wide, area.h / tall);
    // A direction it fills less than 70 % of is spread to three quarters, by half again at the most.
    if (wide * ppu < kLeastFill * space.w)
        spread.width = std::clamp((kSpreadFill * space.w / ppu - collider), _row->width, 1.5f * _row->width);
    if (tall * ppu < kLeastFill * space.h)
        spread.rowStep = std::clamp((kSpreadFill * space.h / ppu - reach) / static_cast<float>(rows - 1),
                                    rowStep, 1.5f * rowStep);
    return spread;
}

void RocketBoard::FitScreen() {
    const ScreenInfo& s = scene().screen();
    // Only a turn into or out of landscape counts, and a square screen is not landscape. Passing
    // _rowStep again lets a board with an extra rocket keep its kExtraRowStep.
    if ((s.width > s.height) != _wideRow && !_inPlay.empty()) LayOut(_rowStep);
}

// Places the rockets in play in rows; a row of one rocket never uses its spacing. A landscape screen puts
// them in one row.
void RocketBoard::LayOut(float rowStep) {
    // Saved before the local rowStep is replaced by a spread one, so a later FitScreen() starts
    // from the step the caller gave and does not spread it twice.
    _rowStep = rowStep;
    const int n = static_cast<int>(_inPlay.size());
    // Up to four rockets share one row. More are split in two with the odd one in the first row,
    // so 7 give 4 and 3, unless kMaxColumns is lower.
    const int levelColumns = n <= 4 ? n : std::min((n + 1) / 2, puzzle::kMaxColumns);
    const ScreenInfo& screen = scene().screen();
    _wideRow = screen.width > screen.height;
    if (_wideRow) {
        // One row about the level's own middle.
        const float spacing = WideSpacing(n);
        const float middle = _row->left + _row->width / 2;
        // Counting from the middle centres odd and even counts alike: four rockets stand at -1.5,
        // -0.5, 0.5 and 1.5 spacings.
        for (int i = 0; i < n; ++i)
            if (Rocket* rocket = _inPlay[static_cast<std::size_t>(i)].get())
                rocket->transform().SetPosition(
                    {middle + (static_cast<float>(i) - static_cast<float>(n - 1) / 2) * spacing, _row->top,
                     1});
        return;
    }
    const int columns = levelColumns;
    // A screen of other proportions than the phone's spreads the rows or the columns to fill it.
    const Spread spread = SpreadFor(columns > 0 ? (n + columns - 1) / columns : 0, rowStep);
    // The left edge moves out by half of the added width, so the middle stays: a row from -2 with
    // width 4, spread to 6, starts at -3.
    const float width = spread.width, left = _row->left + (_row->width - width) / 2;
    rowStep = spread.rowStep;
    float x = left, y = _row->top;
    float spacing = columns > 1 ? width / static_cast<float>(columns - 1) : 0;
    int inRow = 0;
    for (const auto& t : _inPlay) {
        Rocket* rocket = t.get();
        if (!rocket) continue;
        rocket->transform().SetPosition({x, y, 1});
        if (++inRow == columns) {
            x = left;
            // The second row spans the same width with the rockets left over: 7 in 4 columns leave
            // 3, set half the width apart. When none are left, the 0 avoids a division by m - 1.
            int m = n - columns < columns ? n - columns : columns;
            spacing = m > 1 ? width / static_cast<float>(m - 1) : 0;
            y -= rowStep;
            inRow = 0;
        } else {
            x += spacing;
        }
    }
}

void RocketBoard::DealPlanets(int levelNumber, int kinds, int skin, const puzzle::RandomRange& random) {
    _planets.clear();
    // One empty list per rocket, so an early return below still leaves a board whose places match
    // _rockets.
    _board = puzzle::Board(std::vector<std::vector<int>>(_rockets.size()));
    if (kinds <= 0) return;

    const std::vector<Ref<Planet>>* set = nullptr;
    // Set 0 stands in for a skin out of range, which is logged, and for a skin whose set has no
    // templates, which is not.
    if (!planetSets.empty()) set = &planetSets[0].templates;
    if (skin >= 0 && skin < static_cast<int>(planetSets.size())) {
        if (!planetSets[static_cast<std::size_t>(skin)].templates.empty())
            set = &planetSets[static_cast<std::size_t>(skin)].templates;
    } else {
        Log::Warning("game: selected planet skin " + std::to_string(skin) +
                     " does not exist; using the default set");
    }
    // Past this check set is not null: kinds is above 0 here, so a missing set counts as size 0
    // and returns. A set that is merely too small is logged and dealt from anyway.
    const int size = set ? static_cast<int>(set->size()) : 0;
    if (size < kinds) {
        Log::Error("game: the ball set has " + std::to_string(size) + " kinds but the level needs " +
                   std::to_string(kinds));
        if (size <= 0) return;
    }

    puzzle::DealRequest request;
    request.rockets = static_cast<int>(_rockets.size());
    request.kinds = kinds;
    request.teaching = puzzle::IsTeachingLevel(levelNumber);
    request.maxDeals = kMaxDeals;
    for (const auto& templ : *set)
        request.setKinds.push_back(templ ? static_cast<int>(templ->kind) : -1);
    const puzzle::SolvableCheck check =
        solvable ? solvable : [](const puzzle::Board& b) { return puzzle::IsSolvable(b); };
    const puzzle::Deal deal = puzzle::DealBoard(
        request,
        random ? random : [&game = ContextOf(*this).random](int a, int b) { return game.Range(a, b); },
        check);
    if (!request.teaching) _lastDealAttempts = deal.attempts;
    if (!deal.proven)
        Log::Warning("game: no deal proven solvable after " + std::to_string(kMaxDeals) + " tries");

    // Four planets of each kind drawn, in the order drawn.
    std::vector<Ref<Planet>> pool;
    for (int index : deal.drawn) {
        Planet* templ = (*set)[static_cast<std::size_t>(index)].get();
        // A missing template still puts four nulls in the pool, because deal.slots holds pool
        // indices and a gap would shift the later ones.
        for (int c = 0; c < 4; ++c) {
            Planet* planet = templ ? scene().Instantiate(templ, Vec3{1, 1, 1}) : nullptr;
            if (planet) planet->gameObject()->SetActive(true);
            pool.push_back(planet);
        }
    }
    _planets = pool;
    _board = puzzle::BoardOf(request, deal);

    // deal.slots runs rocket by rocket from the bottom slot up, four entries to each: p = 6 is
    // place 1, slot 2. Rockets past its end stay empty.
    for (std::size_t p = 0; p < deal.slots.size(); ++p) {
        std::size_t place = p / 4, slot = p % 4;
        if (place >= _rockets.size()) break;
        Rocket* rocket = _rockets[place].get();
        Planet* planet = pool[static_cast<std::size_t>(deal.slots[p])].get();
        if (!rocket || !planet || slot >= rocket->slots.size()) continue;
        Transform& point = rocket->slots[slot]->transform();
        rocket->planets.push_back(planet);
        planet->transform().SetPosition(point.position());
        planet->transform().SetParent(&point);
    }
}

// Only sprites change. Kinds and positions stay, so the puzzle board is not touched and _revision
// keeps its value.
void RocketBoard::Reskin(int skin) {
    const PlanetSet* S = nullptr;
    if (skin >= 0 && skin < static_cast<int>(planetSets.size()))
        S = &planetSets[static_cast<std::size_t>(skin)];
    else
        Log::Warning("game: planet skin " + std::to_string(skin) + " does not exist; using skin 0");
    if ((!S || S->templates.empty()) && !planetSets.empty()) S = &planetSets[0];
    if (!S || S->templates.empty()) return;
    // This relies on _planets running in fours of one kind, which holds as long as a launch takes
    // out a full kind. With more groups than templates the looks repeat: group 5 of a set of 4
    // takes template 1.
    std::size_t groups = _planets.size() / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        Planet* templ = S->templates[g % S->templates.size()].get();
        if (!templ) continue;
        for (std::size_t i = 4 * g; i < 4 * g + 4; ++i)
            if (Planet* b = _planets[i].get()) b->SetSprite(templ->GetSprite());
    }
}

void RocketBoard::SetPressable(bool pressable) {
    for (const auto& t : _inPlay)
        if (Rocket* rocket = t.get()) rocket->pressable = pressable;
}

// Built anew for each flight, since a layout moves the rockets and a launch takes one out of play.
std::vector<Rect> RocketBoard::RocketBodies() const {
    std::vector<Rect> bodies;
    for (const auto& t : _inPlay) {
        Rocket* rocket = t.get();
        auto* collider = rocket ? rocket->gameObject()->GetComponent<BoxCollider2D>() : nullptr;
        if (collider) bodies.push_back(collider->WorldBounds());
    }
    return bodies;
}

// Lifted() tells the two steps apart: with nothing lifted the press picks up, otherwise it lands,
// returns or refuses. A lifted planet stays in its rocket's planets until a move is accepted, so
// sending it back changes no list.
void RocketBoard::Press(Rocket& rocket) {
    Planet* lifted = Lifted();
    if (!lifted) {
        Play(*this, SoundType::TubeClick);
        Planet* top = rocket.TopPlanet();
        // slots[3] gives the lift height for any planet, so a rocket with fewer slots is not
        // lifted from. With two planets the top one rests in slots[1] and rises to 0.7 above
        // slots[3].
        if (!top || rocket.slots.size() < 4) return;
        _lifted = top;
        _liftedSlot = rocket.slots[rocket.planets.size() - 1];
        _liftedRocket = &rocket;
        Vec3 up = SlotPosition(rocket.slots[3]);
        top->LiftTo({up.x, up.y + 0.7f, 1});
        haptics::PlanetLifted(ContextOf(*this));
        return;
    }

    // Null if that rocket has gone meanwhile; the press then takes the refusal branch, like an
    // illegal move.
    Rocket* source = LiftedFrom();
    Play(*this, SoundType::TubeSecondClick);
    if (source == &rocket) {
        lifted->LiftTo(SlotPosition(_liftedSlot));
        haptics::PlanetDropped(ContextOf(*this));
    } else if (source && _board.CanMove({source->place, rocket.place})) {
        // Read before the push, when the number of planets is still the index of the first free
        // slot: onto two planets, the new one lands in slots[2].
        const std::size_t slot = rocket.planets.size();
        // The puzzle board moves first and the scene follows. The launch waits until the planet is
        // listed with its new rocket, because Launch() goes through rocket.planets.
        const puzzle::MoveResult result = _board.Apply({source->place, rocket.place});
        rocket.planets.push_back(lifted);
        source->RemovePlanet(lifted);
        lifted->transform().SetParent(&rocket.slots[slot]->transform());
        lifted->Move(SlotPosition(rocket.slots[slot]), RocketBodies());
        ++_revision;
        // A launch buzzes on its own.
        if (result.launched)
            Launch(rocket);
        else
            haptics::PlanetDropped(ContextOf(*this));
    } else {
        // No: a dull knock after the click, a firm buzz, and the rocket shakes with its rim red.
        lifted->Move(SlotPosition(_liftedSlot), RocketBodies());
        Play(*this, SoundType::MoveRefused);
        haptics::MoveRefused(ContextOf(*this));
        if (BoardEffects* fx = ContextOf(*this).effects.get()) fx->Refused(rocket);
    }
    ForgetLifted();
}

void RocketBoard::Launch(Rocket& rocket) {
    // The rocket leaves _inPlay before the controller hears of the launch, so inPlay() is already
    // without it by then. Its entry in _rockets stays, as places must not shift.
    std::erase_if(_inPlay, [&](const Ref<Rocket>& t) { return t.get() == &rocket; });
    if (GameController* gc = level.get()) gc->RocketLaunched();
    rocket.Launch();
    haptics::RocketLaunched(ContextOf(*this));
    for (const auto& mine : rocket.planets)
        std::erase_if(_planets, [&](const Ref<Planet>& p) { return p.get() == mine.get(); });
    if (BoardEffects* fx = ContextOf(*this).effects.get()) fx->RocketLaunched(rocket);
}

void RocketBoard::PutBackLifted() {
    if (Planet* lifted = _lifted.get()) {
        // A lift still under way would go on moving the planet after it was put back, so its tween
        // ends first.
        scene().tweens().Kill(lifted->gameObject());
        if (GameObject* slot = _liftedSlot.get()) {
            Vec3 p = slot->transform().position();
            lifted->transform().SetPosition({p.x, p.y, 1});
        }
    }
    ForgetLifted();
}

void RocketBoard::Undo() {
    // A lifted planet goes back into its slot first, so that it is never in two rockets.
    PutBackLifted();

    const std::vector<puzzle::PlayedMove>& history = _board.history();
    // A launching move is final. Here, as with an empty history, putting back the lifted planet is
    // all that Undo() does.
    if (history.empty() || history.back().launched) return;
    const puzzle::Move m = history.back().move;
    Rocket* to = RocketAt(m.to);
    Rocket* from = RocketAt(m.from);
    Planet* planet = to ? to->TopPlanet() : nullptr;
    // Checked before _board.Undo(), so on a mismatch neither the puzzle board nor the rockets'
    // lists change.
    if (!from || !planet || from->PlanetCount() >= puzzle::kRocketCapacity) {
        Log::Warning("game: the last move no longer matches the rockets in the scene; it stays");
        return;
    }
    _board.Undo();
    scene().tweens().Kill(planet->gameObject()); // a landing still under way must not carry it back
    // Taken before the planet gets its new parent and position, since FlyInFrom() starts the
    // picture from here.
    const Vec3 was = planet->transform().drawnPosition();
    from->planets.push_back(planet);
    // After the push the last index is the planet's slot: a rocket that had two planets now uses
    // slots[2].
    Transform& slot = from->slots[from->planets.size() - 1]->transform();
    planet->transform().SetParent(&slot);
    Vec3 p = slot.position();
    planet->transform().SetPosition({p.x, p.y, 1});
    to->RemovePlanet(planet);
    // It is home at once; its picture goes back the way it came.
    planet->FlyInFrom(was, RocketBodies());
    ++_revision;
}

Rocket* RocketBoard::AddRocket(std::optional<Vec2> arrivesFrom) {
    GameObject* templ = rocketTemplate.get();
    if (!templ) return nullptr;
    // The rockets there glide to their new places, and the new one rises from where it was asked for.
    BoardEffects* fx = arrivesFrom ? ContextOf(*this).effects.get() : nullptr;
    // The pictures are held while the rockets still stand at their old places, so this has to run
    // before LayOut().
    if (fx) {
        std::vector<Rocket*> moving;
        for (const auto& t : _inPlay)
            moving.push_back(t.get());
        fx->HoldPictures(moving);
    }
    GameObject* o = scene().Instantiate(templ, Vec3{-1.7f, 1, 1});
    o->SetActive(true);
    auto* rocket = o->GetComponent<Rocket>();
    rocket->board = this;
    o->SetName("TubeExtra");
    rocket->FindSlots();
    // This place must equal the index the rocket gets in _rockets on the next line, because
    // RocketAt() looks it up that way.
    rocket->place = _board.AddRocket();
    _rockets.push_back(rocket);
    _inPlay.push_back(rocket);
    LayOut(puzzle::kExtraRowStep);
    ++_revision;
    rocket->transform().SetLocalScale({_row->extraScale, _row->extraScale, 1});
    if (fx) fx->HoldPictureAt(*rocket, *arrivesFrom, 0.35f);
    return rocket;
}

std::optional<Vec2> RocketBoard::ScreenPointOf(const Rocket& rocket) const {
    Camera* camera = scene().mainCamera();
    if (!camera) return std::nullopt;
    // The collider's centre is preferred, as the transform's position need not be the middle of
    // the body.
    auto* collider = rocket.gameObject()->GetComponent<BoxCollider2D>();
    return camera->WorldToScreen(collider ? collider->WorldBounds().Center()
                                          : rocket.transform().position().xy());
}

std::vector<Rocket*> RocketBoard::PressableRockets() const {
    struct Placed {
        Rocket* rocket;
        Vec2 at;
    };
    std::vector<Placed> placed;
    const float w = static_cast<float>(scene().screen().width),
                h = static_cast<float>(scene().screen().height);
    for (const auto& t : _inPlay) {
        Rocket* rocket = t.get();
        if (!rocket || !rocket->pressable || !rocket->gameObject()->activeInHierarchy()) continue;
        const std::optional<Vec2> p = ScreenPointOf(*rocket);
        if (!p || p->x < 0 || p->y < 0 || p->x >= w || p->y >= h || RaycastUi(scene(), *p).graphic) continue;
        placed.push_back({rocket, *p});
    }
    // Top to bottom; a rocket less than a twentieth of the screen below the one before is in the same row,
    // and each row goes left to right.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.at.y < b.at.y; });
    // Each rocket is compared with the one before it, not with the first of its row: on a screen
    // 2000 high, y values of 500, 580 and 660 make one row although they span 160. end starts past
    // row, so each round moves on.
    for (std::size_t row = 0; row < placed.size();) {
        std::size_t end = row + 1;
        while (end < placed.size() && placed[end].at.y - placed[end - 1].at.y < h / 20)
            ++end;
        std::sort(placed.begin() + static_cast<long>(row), placed.begin() + static_cast<long>(end),
                  [](const Placed& a, const Placed& b) { return a.at.x < b.at.x; });
        row = end;
    }
    std::vector<Rocket*> out;
    for (const Placed& p : placed)
        out.push_back(p.rocket);
    return out;
}

} // namespace vx
