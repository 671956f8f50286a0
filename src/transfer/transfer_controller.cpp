/*
 * Moves a player's progress between devices as a typed code. ShowMyCode encodes what the store
 * holds; in the other direction letters gather in _typed, Check decodes them into _brought and
 * opens the confirmation, and Take writes _brought to the store and has the running game read it
 * again. Until Take, nothing stored changes. CloseEntry forgets both _typed and _brought,
 * whichever way the entry ends.
 */
#include "transfer/transfer_controller.h"

#include <algorithm>
#include <cstdlib>

#include "context/daily_record.h"
#include "context/game_context.h"
#include "context/progress_transfer.h"
#include "game/game_controller.h"
#include "languages/localizer.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "settings/settings_controller.h"
#include "shop/shop_controller.h"

namespace vx {
namespace {

// A panel that is active itself but sits under a hidden parent does not count as up, nor does an
// empty reference.
bool Up(const Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

void Show(const Ref<GameObject>& o, bool visible) {
    if (GameObject* g = o.get()) g->SetActive(visible);
}

// Turkish has its own capitals (i becomes a dotted İ), so UpperCase is told when that language is
// on. Without a localizer the text is empty.
std::string Words(const Component& c, Word word) {
    const Localizer* words = ContextOf(c).words.get();
    if (!words) return {};
    return UpperCase(words->Text(word), words->currentLanguage == static_cast<int>(Languages::TURKISH));
}

// What the player is told about a code that was not taken.
Word Why(TransferCodeError error) {
    switch (error) {
    case TransferCodeError::Empty:
    case TransferCodeError::Incomplete:
        return Word::CodeIncomplete;
    case TransferCodeError::Typo:
        return Word::CodeTypo;
    case TransferCodeError::NewerVersion:
        return Word::CodeNewer;
    default:
        return Word::CodeNotOurs;
    }
}

// A typed character as a code's letter (capitals, O as 0, I and L as 1), or 0 for one no code has.
char CodeLetter(char c) {
    // Capitals come first, so that o, i and l are caught by the two swaps below as well.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return '0';
    if (c == 'I' || c == 'L') return '1';
    // U is refused, and so are dashes and spaces: a code typed with its dashes leaves just its
    // letters.
    const bool digit = c >= '0' && c <= '9', letter = c >= 'A' && c <= 'Z' && c != 'U';
    return digit || letter ? c : 0;
}

// A file's place as its owner would write it: the home folder as ~.
std::string ShortPath(const std::filesystem::path& file) {
    const std::string text = file.string();
    const char* home = std::getenv("HOME");
    const std::string h = home ? home : "";
    // The slash test keeps a home of /home/me from matching /home/me2/file, while
    // /home/me/data/file becomes ~/data/file. A home of "/" is left as it is.
    if (h.size() > 1 && text.size() > h.size() && text.compare(0, h.size(), h) == 0 && text[h.size()] == '/')
        return "~" + text.substr(h.size());
    return text;
}

std::string LevelText(const Component& c, int32_t level) {
    return Words(c, Word::Level) + " " + std::to_string(level);
}

} // namespace

// Fourteen letters give XXXX-XXXX-XXXX on the first line, XX on the second and nothing on the
// third. Each line is written even when empty, so a shorter code wipes what a longer one left.
void TransferController::WriteGrouped(const std::string& letters, std::array<Ref<Text>, kCodeLines>& lines) {
    for (std::size_t line = 0; line < lines.size(); ++line) {
        std::string text;
        for (std::size_t i = line * kLettersPerLine;
             i < std::min(letters.size(), (line + 1) * kLettersPerLine); ++i) {
            // The dash goes before letters 4 and 8 of a line, counted from 0, and never at its
            // start.
            if (i % 4 == 0 && i % kLettersPerLine != 0) text.push_back('-');
            text.push_back(letters[i]);
        }
        if (Text* t = lines[line].get()) t->text = text;
    }
}

void TransferController::EarlyUpdate() {
    // Take starts this count. Once it has run out, the test keeps the notice from being hidden
    // again every frame.
    if (_noticeLeft > 0) {
        _noticeLeft -= scene().clock().deltaTime;
        if (_noticeLeft <= 0) Show(takenNotice, false);
    }
}

void TransferController::Update() {
    // While the confirmation is up, keys are ignored, so the letters and the progress being
    // confirmed stay as they were checked.
    if (!Up(entryPanel) || Up(confirmPanel)) return;
    Input& in = scene().input();
    for (std::size_t i = 0; i < in.typedCount; ++i)
        if (const char letter = CodeLetter(in.typed[i])) Type(letter);
    // Keys that pressed no control of the panel: Backspace erases, Enter checks.
    if (in.pointerDown) return;
    for (std::size_t i = 0; i < in.keyCount; ++i) {
        if (in.keys[i] == Key::Undo) Erase();
        if (in.keys[i] == Key::Confirm) Check();
    }
}

void TransferController::ShowMyCode() {
    GameContext& context = ContextOf(*this);
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    const TransferredProgress mine = ProgressTransfer::Read(store);
    std::string letters;
    // The encoder's dashes are dropped because WriteGrouped counts letters to place its own.
    for (char c : EncodeTransferCode(mine))
        if (c != '-') letters.push_back(c);
    WriteGrouped(letters, codeLines);
    std::string saved;
    platform::Device* device = context.services.device;
    // The file is written only where the player can reach it and a data folder is set; otherwise
    // `saved` stays empty.
    if (device && device->FilesReachThePlayer() && !context.services.dataFolder.empty()) {
        const std::filesystem::path file = context.services.dataFolder / ProgressTransfer::kFileName;
        std::string error;
        // A failed write is only logged: the code itself is still good and is shown all the same.
        if (ProgressTransfer::WriteFile(file, mine, error))
            saved = Words(*this, Word::CodeSavedIn) + " " + ShortPath(file);
        else
            Log::Warning("transfer: the code is shown but not saved: " + error);
    }
    // Set even when empty, which clears the path of an earlier showing.
    if (Text* t = savedIn.get()) t->text = saved;
    Show(codePanel, true);
}

void TransferController::CloseMyCode() {
    Show(codePanel, false);
}

void TransferController::OpenEntry() {
    _typed.clear();
    _brought.reset();
    if (Text* t = entryMessage.get()) t->text.clear();
    ShowTyped();
    Show(entryPanel, true);
}

void TransferController::CloseEntry() {
    Show(confirmPanel, false);
    Show(entryPanel, false);
    _typed.clear();
    _brought.reset();
}

void TransferController::ShowTyped() {
    WriteGrouped(_typed, typedLines);
}

// The letter is stored as given. Update passes its keys through CodeLetter first; any other caller
// must hand over a letter already in that form.
void TransferController::Type(char letter) {
    // At 36 letters, three full lines, further ones are dropped.
    if (_typed.size() >= kMaxTyped) return;
    _typed.push_back(letter);
    // The message spoke of the letters as last checked, so any change to them clears it.
    if (Text* t = entryMessage.get()) t->text.clear();
    ShowTyped();
}

void TransferController::Erase() {
    if (!_typed.empty()) _typed.pop_back();
    if (Text* t = entryMessage.get()) t->text.clear();
    ShowTyped();
}

// On failure _typed is kept, so the player can correct a letter instead of starting over.
void TransferController::Check() {
    const TransferDecode d = DecodeTransferCode(_typed);
    if (!d.progress) {
        Log::Info("transfer: a code was not taken: " + d.why);
        if (Text* t = entryMessage.get()) t->text = Words(*this, Why(d.error));
        return;
    }
    _brought = d.progress;
    // Read afresh at each check, so the comparison shows what Take would replace now.
    const TransferredProgress here = ProgressTransfer::Read(platform::StoreOf(&ContextOf(*this).services));
    if (Text* t = bringsLevel.get()) t->text = LevelText(*this, _brought->level);
    if (Text* t = bringsGold.get()) t->text = std::to_string(_brought->gold);
    if (Text* t = hereLevel.get()) t->text = LevelText(*this, here.level);
    if (Text* t = hereGold.get()) t->text = std::to_string(here.gold);
    Show(confirmPanel, true);
}

void TransferController::KeepMine() {
    CloseEntry();
}

void TransferController::Take() {
    // Take needs a Check that succeeded. A second press ends here too, as CloseEntry has emptied
    // _brought.
    if (!_brought) return;
    GameContext& context = ContextOf(*this);
    platform::KeyValueStore& store = platform::StoreOf(&context.services);
    // The store is written before anything else, since the reloads below read from it.
    ProgressTransfer::Write(store, *_brought);
    Log::Info("transfer: progress taken from a code: level " + std::to_string(_brought->level) + ", " +
              std::to_string(_brought->gold) + " gold");
    ServiceLog::Record(
        "progress", "taken",
        {"level=" + std::to_string(_brought->level), "gold=" + std::to_string(_brought->gold)});
    // This resets _brought, so the log lines that use it must stay above.
    CloseEntry();
    // Everything that shows progress reads it again: the level and gold, the switches, the shop's choices
    // (and the background they put behind the board), the deal of the day's streak.
    context.progress.Load();
    if (GameController* gc = context.level.get()) gc->ReadProgress();
    if (SettingsController* settings = context.settingsPage.get()) {
        const std::pair<const char*, bool*> switches[] = {{"Notification", &context.switches.canNotification},
                                                          {"Vibration", &context.switches.canVibration},
                                                          {"Sounds", &context.switches.canSounds},
                                                          {"Music", &context.switches.canMusic}};
        // A stored 2 means off and any other value on. Toggling flips a switch, so it is called
        // only where store and switch differ: stored 2 with the switch on toggles, stored 2 with
        // it off does not.
        for (const auto& [key, on] : switches)
            if ((store.GetInt(key) != 2) != *on) settings->ToggleSetting(key);
        // Relaxed and calm motion as stored now; calm motion the code never chose goes back to the system's.
        settings->LoadOwnSwitches();
    }
    if (ShopController* shop = context.shop.get()) shop->SetLocalVariables();
    // Listeners change the screens first, and the notice is shown after they have run.
    taken.Invoke();
    Show(takenNotice, true);
    // EarlyUpdate counts this down; taking another code meanwhile starts it again at 3.
    _noticeLeft = 3;
}

} // namespace vx
