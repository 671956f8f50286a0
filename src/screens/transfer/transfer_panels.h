#pragma once
// The settings page's progress transfer (transfer/transfer_controller.h) on the screen: the page's row of
// "Move my progress" and "I have a code", this device's code, the entry of another's on keys of its own,
// and the confirmation that names what the code brings beside what is here now. Each covers the level; the
// back key closes the code and the entry, and keeps this device's progress on the confirmation.

#include "context/panels.h"
#include "engine/ui.h"

namespace vx {

class GameController;
class TransferController;

class TransferCodePanel : public ComponentOf<TransferCodePanel, Panel> {
public:
    std::string_view screenName() const override { return "progress code"; }
};

class TransferEntryPanel : public ComponentOf<TransferEntryPanel, Panel> {
public:
    std::string_view screenName() const override { return "progress entry"; }
};

class TransferConfirmPanel : public ComponentOf<TransferConfirmPanel, Panel> {
public:
    std::string_view screenName() const override { return "progress confirmation"; }
};

// The row on the settings page, at `y` below its top.
void BuildTransferRow(Transform* page, float y, TransferController& transfer);
// The panels, over everything built so far; the controller on the level's object, made when none is there.
TransferController& TransferOf(GameController& level);
void BuildTransferPanels(Transform* canvas, GameController& level);

} // namespace vx
