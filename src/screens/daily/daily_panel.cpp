/*
 * Puts the deal of the day on the first screen as a button and shows the outcome of a won one.
 * Both the button and the panel read the daily record from the store each time they need it and
 * keep no copy. A press on the button starts the deal; the level's dailyWonDue event opens the
 * panel, which holds the rockets blocked until its close leads back to the first screen.
 */
#include "screens/daily/daily_panel.h"

#include "context/daily_record.h"
#include "context/game_context.h"
#include "game/game_controller.h"
#include "languages/localizer.h"
#include "platform/calendar.h"
#include "platform/services.h"
#include "screens/first_screen/first_screen.h"
#include "screens/ui_kit.h"

namespace vx {

using namespace kit;

namespace {

DailyRecord RecordOf(const Component& c) {
    return DailyRecord::Read(platform::StoreOf(&ContextOf(c).services));
}

// Empty without a localizer. Turkish is passed on because its small dotted i has a dotted capital
// of its own.
std::string Capitals(const Component& c, Word word) {
    const Localizer* words = ContextOf(c).words.get();
    if (!words) return {};
    return UpperCase(words->Text(word), words->currentLanguage == static_cast<int>(Languages::TURKISH));
}

} // namespace

int64_t TodayOf(const Component& component) {
    return platform::TodayOf(&ContextOf(component).services);
}

DailyButton* DailyButton::Build(Transform* area, GameController& level) {
    // The top right corner, which the first screen leaves free: its name under it.
    constexpr Vec2 kAt{-150, -118};
    GameController* gc = &level;
    // The day is worked out at the press, not here, so a button built before midnight starts the
    // new day's deal after it.
    Button* button = MakeButton(area, "DailyButton", ButtonKey("circle_glass", kRound), kTopRight, kAt,
                                kRound, [gc] { gc->DailyStart(TodayOf(*gc)); });
    auto* face = button->gameObject()->AddComponent<DailyButton>();
    MakeImage(&button->transform(), "DailyButtonIcon", "icon/daily", kCentre, {0, 0}, {96, 96});
    face->date = MakeText(&button->transform(), "DailyButtonDate", "", kCentre, {0, -10}, {70, 44}, 36,
                          Palette::kAmber);
    // The streak's number is a child of the flame, so hiding the flame hides the number too.
    Image* flame =
        MakeImage(&button->transform(), "DailyStreakFlame", "ui/flame", kCentre, {-62, -48}, {84, 84});
    face->flame = flame->gameObject();
    face->streak = MakeText(&flame->transform(), "DailyStreakText", "0", kCentre, {0, -12}, {70, 44}, 36);
    face->streak->outline = Palette::kOutline;
    face->done = MakeImage(&button->transform(), "DailyDoneTick", "ui/tick", kCentre, {56, 52}, {56, 56})
                     ->gameObject();
    // A child of the area, not of the button: its centre lies at y -118 - 108 = -226 from the top
    // right corner.
    Text* caption =
        MakeWord(area, "DailyButtonText", Word::DailyDeal, kTopRight, {kAt.x, kAt.y - 108}, {280, 40}, 28);
    caption->outline = Palette::kOutline;
    return face;
}

void DailyButton::Update() {
    // The day may turn while the first screen is up.
    _sinceRefresh += scene().clock().deltaTime;
    // Refresh reads the store, so it runs about four times a second at most, not on each frame.
    if (_sinceRefresh < 0.25f) return;
    _sinceRefresh = 0;
    Refresh();
}

// Each reference is checked, so a call that comes before Build has filled them does no harm. With
// no streak the flame goes; the tick shows once the record no longer pays for today.
void DailyButton::Refresh() {
    const DailyRecord record = RecordOf(*this);
    const int64_t today = TodayOf(*this);
    const int32_t days = record.StreakOn(today);
    if (Text* t = date.get()) t->text = std::to_string(platform::DateOfDay(today).day);
    if (Text* t = streak.get()) t->text = std::to_string(days);
    if (GameObject* f = flame.get()) f->SetActive(days > 0);
    if (GameObject* d = done.get()) d->SetActive(!record.Pays(today));
}

DailyWonPanel* DailyWonPanel::Build(Transform* canvas, GameController& level) {
    Transform* card = nullptr;
    GameObject* root = MakePanel(canvas, "dailyWonPanel", {860, 960}, &card);
    auto* panel = AddPanel<DailyWonPanel>(root);
    MakeWord(card, "DailyWonTitle", Word::DailyDeal, kTop, {0, -110}, {780, 100}, 68, Palette::kAmber);
    MakeImage(card, "DailyWonStar", "ui/star", kTop, {0, -290}, {190, 190});
    GameObject* gold = MakeNode(card, "DailyWonGold", kTop, {0, -470}, {700, 120});
    MakeImage(&gold->transform(), "DailyWonCoin", "ui/coin", kCentre, {-150, 0}, {110, 110});
    // Only the coin hangs under this node. The text is the card's own child, so it stays to say
    // that the day was paid before.
    panel->gold = gold;
    panel->goldText =
        MakeText(card, "DailyWonGoldText", "", kTop, {40, -470}, {600, 110}, 72, Palette::kAmber);
    panel->streakText = MakeText(card, "DailyWonStreakText", "", kTop, {0, -600}, {760, 80}, 48);
    panel->backButton = WideButton(card, "DailyWonContinueButton", "green", Word::Continue, kBottom, {0, 140},
                                   {560, 160}, [panel] { panel->Close(); });
    root->SetActive(false);
    // Subscribed here and not in Start: the panel is hidden by now, and components start only on
    // visible objects.
    level.dailyWonDue.Add(panel, [panel](int paid) { panel->Open(paid); });
    return panel;
}

void DailyWonPanel::Open(int paid) {
    const int32_t days = RecordOf(*this).StreakOn(TodayOf(*this));
    if (GameObject* g = gold.get()) g->SetActive(paid > 0);
    // A win that paid 50 reads "+ 50"; 0 gives the words instead.
    if (Text* t = goldText.get())
        t->text = paid > 0 ? "+ " + std::to_string(paid) : Capitals(*this, Word::DailyPaidBefore);
    if (Text* t = streakText.get()) t->text = Capitals(*this, Word::Streak) + ": " + std::to_string(days);
    if (GameController* gc = ContextOf(*this).level.get()) gc->BlockRockets();
    gameObject()->SetActive(true);
}

void DailyWonPanel::Close() {
    GameContext& run = ContextOf(*this);
    gameObject()->SetActive(false);
    if (FirstScreen* first = run.panels.Find<FirstScreen>()) first->Open();
    // Last, so that the first screen already covers the won board when the rockets take presses
    // again.
    if (GameController* gc = run.level.get()) gc->UnblockRockets();
}

} // namespace vx
