/*
 * Builds the progress transfer's nodes under the settings page and the canvas, and joins them to
 * one controller in both directions. Buttons and keys call the controller's methods, while the
 * labels and panels the controller must fill or show are stored in its fields. The code, typed and
 * progress labels are made empty, since no code is read or checked here. The three panels are
 * built hidden. When the controller reports a code as taken, the settings page is closed and the
 * first screen opened again.
 */
#include "screens/transfer/transfer_panels.h"

#include "context/game_context.h"
#include "game/game_controller.h"
#include "languages/localizer.h"
#include "screens/first_screen/first_screen.h"
#include "screens/settings/settings_panel.h"
#include "screens/ui_kit.h"
#include "transfer/transfer_controller.h"

namespace vx {

using namespace kit;

namespace {

// Crockford's letters, in the order the keys show them.
constexpr const char kLetters[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Three lines of a code, in big letters.
std::array<Ref<Text>, TransferController::kCodeLines>
CodeLines(Transform* card, const std::string& name, float top, float step, float fontSize, Color colour) {
    // Line i sits `step` lower than the one before and is `step` high, so the boxes meet without
    // overlapping: from -270 by 96, the centres are at -270, -366 and -462.
    std::array<Ref<Text>, TransferController::kCodeLines> lines;
    for (int i = 0; i < TransferController::kCodeLines; ++i)
        lines[static_cast<std::size_t>(i)] =
            MakeText(card, name + std::to_string(i), "", kTop, {0, top - step * static_cast<float>(i)},
                     {780, step}, fontSize, colour);
    return lines;
}

} // namespace

// The second call finds the component the first one added, so whoever asks for the level's
// controller gets the same one, in whatever order the row and the panels are built.
TransferController& TransferOf(GameController& level) {
    GameObject* o = level.gameObject();
    auto* c = o->GetComponent<TransferController>();
    return c ? *c : *o->AddComponent<TransferController>();
}

// The two halves sit at x -208 and 208, each 408 wide, which leaves 8 units between their press
// areas. The click handlers run long after this call, so they hold the controller's pointer by
// value and need it to outlive the buttons.
void BuildTransferRow(Transform* page, float y, TransferController& controller) {
    TransferController* transfer = &controller;
    struct Half {
        const char* name;
        Word word;
        const char* icon;
        float x;
        std::function<void()> click;
    };
    const Half halves[] = {
        {"MoveMyProgressButton", Word::MoveMyProgress, "icon/send", -208,
         [transfer] { transfer->ShowMyCode(); }},
        {"IHaveACodeButton", Word::IHaveACode, "icon/key", 208, [transfer] { transfer->OpenEntry(); }}};
    for (const Half& h : halves) {
        // A finger's height, as every control of the page.
        GameObject* o = MakeNode(page, h.name, kTop, {h.x, y}, {408, 146});
        o->AddComponent<Image>(); // no picture: only the area
        Image* face = MakeImage(&o->transform(), std::string(h.name) + "Face", ButtonKey("glass", {400, 108}),
                                kCentre, {0, 0}, {400, 108});
        // The button is on the taller outer node, but its target graphic is the visible face: 108
        // high in an area of 146, so presses count 19 units above and below it.
        auto* b = o->AddComponent<Button>();
        b->targetGraphic = face;
        b->AddListener(h.click);
        // Both are placed from the face's left edge. The icon covers 22 to 82 and the words 83 to
        // 373 of its 400 units, so a wider icon would run into the words.
        MakeImage(&face->transform(), std::string(h.name) + "Icon", h.icon, {0, 0.5f}, {52, 0}, {60, 60});
        MakeTwoLineWord(&face->transform(), std::string(h.name) + "Text", h.word, {0, 0.5f}, {228, 0},
                        {290, 96}, 34, 12);
    }
}

// Call it once the first screen is built: the notice at the end hangs on a node found by name, and
// is left out if that node is not there.
void BuildTransferPanels(Transform* canvas, GameController& level) {
    TransferController* transfer = &TransferOf(level);
    Scene& scene = canvas->gameObject()->scene();
    // Shared by the three panels: each MakePanel call points it at its own card, so what follows a
    // call lands on that panel's card.
    Transform* card = nullptr;

    // This device's code.
    GameObject* mine = MakePanel(canvas, "transferCodePanel", {900, 1000}, &card);
    // The close button doubles as the panel's back button, so the back key and a press on it end
    // in the same CloseMyCode.
    AddPanel<TransferCodePanel>(mine)->backButton =
        IconButton(card, "CloseTransferCodeButton", "back", kTopLeft, {95, -92},
                   [transfer] { transfer->CloseMyCode(); });
    MakeWord(card, "TransferCodeTitle", Word::YourCode, kTop, {40, -92}, {560, 100}, 68);
    transfer->codeLines = CodeLines(card, "TransferCodeLine", -270, 96, 72, Palette::kAmber);
    MakeWord(card, "TransferCodeHelp", Word::YourCodeHelp, kTop, {0, -580}, {820, 60}, 36);
    transfer->savedIn = MakeText(card, "TransferCodeSavedIn", "", kTop, {0, -660}, {820, 50}, 28);
    WideButton(card, "TransferCodeDoneButton", "green", Word::Continue, kBottom, {0, 130}, {560, 150},
               [transfer] { transfer->CloseMyCode(); });
    mine->SetActive(false);
    transfer->codePanel = mine;

    // Another device's code, on keys of the panel's own (or a keyboard's), each a finger's width.
    GameObject* entry = MakePanel(canvas, "transferEntryPanel", {940, 1380}, &card);
    AddPanel<TransferEntryPanel>(entry)->backButton =
        IconButton(card, "CloseTransferEntryButton", "back", kTopLeft, {95, -92},
                   [transfer] { transfer->CloseEntry(); });
    MakeWord(card, "TransferEntryTitle", Word::TypeYourCode, kTop, {40, -92}, {560, 100}, 60);
    GameObject* well = MakeNode(card, "TransferTypedWell", kTop, {0, -280}, {820, 210});
    // The well spans -175 to -385, around the three typed lines centred at -215, -280 and -345. It
    // is only a backdrop, so it takes no presses.
    well->AddComponent<Image>()->sprite.key = ButtonKey("glass", {820, 210});
    well->GetComponent<Image>()->raycastTarget = false;
    transfer->typedLines = CodeLines(card, "TransferTypedLine", -215, 65, 56, Palette::kText);
    transfer->entryMessage =
        MakeText(card, "TransferEntryMessage", "", kTop, {0, -420}, {840, 60}, 34, Palette::kWarningText);
    // Six keys a row: a finger's width each (144 canvas units on the smallest phones) and none touching; the
    // last row ends with the erase key and the check.
    constexpr int kColumns = 6;
    constexpr float kStep = 150;
    // Slots count from the top left, row by row, with the columns centred on the card. Slot 8 is
    // column 2 of row 1: x = (2 - 2.5) * 150 = -75, y = -525 - 150 = -675.
    auto place = [](int slot) {
        return Vec2{(static_cast<float>(slot % kColumns) - (kColumns - 1) / 2.0f) * kStep,
                    -525 - kStep * static_cast<float>(slot / kColumns)};
    };
    auto area = [&](const std::string& name, const std::string& faceKey, Vec2 at, Vec2 hit, Vec2 faceSize,
                    std::function<void()> click) {
        return PaddedButton(card, name, faceKey, kTop, at, faceSize, hit, std::move(click))->gameObject();
    };
    // The 32 is the length of kLetters, and the erase key and the check take the slots after it; a
    // change to the letters has to move all three. Each handler copies its letter, as it runs
    // after the loop has ended.
    for (int i = 0; i < 32; ++i) {
        const char letter = kLetters[i];
        GameObject* key = area(std::string("TransferKey") + letter, ButtonKey("glass", {132, 132}), place(i),
                               {146, 146}, {132, 132}, [transfer, letter] { transfer->Type(letter); });
        MakeText(&key->transform(), std::string("TransferKeyText") + letter, std::string(1, letter), kCentre,
                 {0, 4}, {90, 90}, 60);
    }
    GameObject* erase = area("TransferEraseButton", ButtonKey("amber", {132, 132}), place(32), {146, 146},
                             {132, 132}, [transfer] { transfer->Erase(); });
    MakeImage(&erase->transform(), "TransferEraseIcon", "icon/back", kCentre, {0, 0}, {84, 84},
              Palette::kInk);
    // Slot 34 is the middle of the last three columns, x = 225. The area of 446 then reaches from
    // 2 to 448, clear of the erase key's, which ends at -2.
    const Vec2 check = place(34);
    GameObject* ok = area("TransferCheckButton", ButtonKey("green", {432, 132}), check, {446, 146},
                          {432, 132}, [transfer] { transfer->Check(); });
    Text* go = MakeWord(&ok->transform(), "TransferCheckButtonText", Word::Continue, kCentre, {0, 0},
                        {400, 110}, 50);
    // PaddedButton puts no words on its face, so the dark ink for a green one is set by hand here,
    // where WideButton does it by itself.
    go->color = Palette::kInk;
    go->shadow = false;
    entry->SetActive(false);
    transfer->entryPanel = entry;

    // What the code brings, what is here now, and the two ways on.
    GameObject* confirm = MakePanel(canvas, "transferConfirmPanel", {900, 1200}, &card);
    auto* confirmation = AddPanel<TransferConfirmPanel>(confirm);
    MakeWord(card, "TransferBringsTitle", Word::CodeBrings, kTop, {0, -100}, {800, 90}, 56, Palette::kAmber);
    // Takes the controller's fields by reference and fills them in. The gold is left-aligned in a
    // box that starts at x = -40, just past the coin's edge at -78, so the number begins beside
    // the coin however many digits it has.
    auto progressRow = [&](const std::string& name, float top, Ref<Text>& levelText, Ref<Text>& goldText) {
        levelText = MakeText(card, name + "Level", "", kTop, {0, top}, {780, 90}, 64);
        MakeImage(card, name + "Coin", "ui/coin", kTop, {-120, top - 110}, {84, 84});
        goldText = MakeText(card, name + "Gold", "", kTop, {160, top - 110}, {400, 90}, 60, Palette::kAmber);
        goldText->align = TextAlign::Left;
    };
    progressRow("TransferBrings", -220, transfer->bringsLevel, transfer->bringsGold);
    MakeWord(card, "TransferHereTitle", Word::HereNow, kTop, {0, -480}, {800, 80}, 48);
    progressRow("TransferHere", -580, transfer->hereLevel, transfer->hereGold);
    WideButton(card, "TakeTheCodeButton", "green", Word::TakeTheCode, kBottom, {0, 300}, {660, 150},
               [transfer] { transfer->Take(); });
    // Backing out runs KeepMine, so leaving the confirmation by the back key can't take the code.
    confirmation->backButton = WideButton(card, "KeepMineButton", "glass", Word::KeepMine, kBottom, {0, 120},
                                          {660, 146}, [transfer] { transfer->KeepMine(); });
    confirm->SetActive(false);
    transfer->confirmPanel = confirm;

    // On the first screen, for a moment after a code was taken.
    // Taken: back to the first screen, shown afresh as after a level, so that what it shows (the level PLAY
    // starts, the road, the deal's streak) is read again: the code's.
    transfer->taken.Add(transfer, [transfer] {
        // The panels are looked up when the event comes, not captured while building, and one that
        // isn't found is skipped. The settings page closes before the first screen opens.
        PanelStack& panels = ContextOf(*transfer).panels;
        if (SettingsPanel* page = panels.Find<SettingsPanel>()) page->Close();
        if (FirstScreen* first = panels.Find<FirstScreen>()) {
            // Hidden first, so that Open starts from a closed screen even if it was still up under
            // the settings page.
            first->gameObject()->SetActive(false);
            first->Open();
        }
    });
    if (GameObject* first = scene.Find("FirstScreenSafeArea")) {
        Text* taken = MakeWord(&first->transform(), "TransferTakenNotice", Word::ProgressTaken, kTop,
                               {0, -560}, {900, 70}, 48, Palette::kGreen);
        // The outline keeps the green words legible over the first screen's pictures.
        taken->outline = Palette::kOutline;
        taken->gameObject()->SetActive(false);
        transfer->takenNotice = taken->gameObject();
    }
}

} // namespace vx
