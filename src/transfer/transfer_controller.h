#pragma once
// Progress that travels: the settings page's "Move my progress" shows this device's transfer code (and, on
// a desktop, writes it to a file in the data folder too); "I have a code" takes another device's, typed on
// the panel's own keys or a keyboard, and after a confirmation that names the level and gold it brings and
// what is here now, puts it in place of this device's progress, or keeps this one. A code that does not
// read changes nothing and says why (context/transfer_code.h).

#include <array>
#include <optional>
#include <string>

#include "context/transfer_code.h"
#include "engine/listeners.h"
#include "engine/ui.h"

namespace vx {

class TransferController : public ComponentOf<TransferController> {
public:
    static constexpr int kCodeLines = 3;
    static constexpr std::size_t kLettersPerLine = 12;
    // The most letters the panel takes: more than any progress needs.
    static constexpr std::size_t kMaxTyped = kCodeLines * kLettersPerLine;

    // Set with the scene.
    Ref<GameObject> codePanel; // this device's code
    std::array<Ref<Text>, kCodeLines> codeLines;
    Ref<Text> savedIn;          // where the desktop wrote it, or nothing
    Ref<GameObject> entryPanel; // another device's code, typed
    std::array<Ref<Text>, kCodeLines> typedLines;
    Ref<Text> entryMessage; // why a code was not taken
    Ref<GameObject> confirmPanel;
    Ref<Text> bringsLevel, bringsGold, hereLevel, hereGold;
    Ref<GameObject> takenNotice; // on the first screen, for a moment after a code was taken

    void EarlyUpdate() override;
    void Update() override;

    // Move my progress.
    void ShowMyCode();
    void CloseMyCode();
    // I have a code.
    void OpenEntry();
    void CloseEntry();
    void Type(char letter);
    void Erase();
    // The entry's OK: the confirmation for a code that reads, the reason for one that does not.
    void Check();
    // The confirmation's two ways.
    void Take();
    void KeepMine();

    const std::string& typed() const { return _typed; }
    // A code's progress was taken: the screens go back to the first screen, which shows it.
    Listeners<> taken;

private:
    void ShowTyped();
    static void WriteGrouped(const std::string& letters, std::array<Ref<Text>, kCodeLines>& lines);

    std::string _typed; // letters as typed, capitals
    std::optional<TransferredProgress> _brought;
    float _noticeLeft = 0;
};

} // namespace vx
