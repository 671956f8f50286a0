/*
 * Carries a player's progress between the store in a data folder and a progress file, which may
 * also be standard output or input. Export reads the store and writes the file's text or a file.
 * Import reads and decodes the code before it opens the store, then shows both sides, gets a yes,
 * writes, closes the store and compares what a second opening reads back. Results go to `out` and
 * errors to `err`; both functions return the program's exit code.
 */
#include "app/progress_command.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "context/progress_transfer.h"
#include "platform/file_read.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

namespace vx::app {
namespace {

std::unique_ptr<platform::SqliteKeyValueStore> OpenStore(const std::filesystem::path& dataDir) {
    return platform::SqliteKeyValueStore::Open(dataDir / "vexilor.db");
}

std::string Summary(const TransferredProgress& p) {
    return "level " + std::to_string(p.level) + " and " + std::to_string(p.gold) + " gold";
}

// The file's text, at most a progress file's size; false with a few words on why.
bool ReadCapped(const std::string& file, std::istream& in, std::string& text, std::string& why) {
    if (file != "-") return platform::ReadFileCapped(file, ProgressTransfer::kMaxFileBytes, text, why);
    text.clear();
    char buffer[4096];
    // The read that meets the end comes up short and fails, but gcount still tells how many bytes
    // it brought: 5000 bytes arrive as 4096 and then 904. Without that second test the tail would
    // be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > ProgressTransfer::kMaxFileBytes) {
            why = "it is larger than " + std::to_string(ProgressTransfer::kMaxFileBytes) + " bytes";
            return false;
        }
    }
    // Reading to the end leaves the stream in a failed state; cleared, it can still be asked for
    // the reply to the question.
    in.clear();
    return true;
}

} // namespace

int ExportProgress(const std::filesystem::path& dataDir, const std::string& file, std::ostream& out,
                   std::ostream& err) {
    auto store = OpenStore(dataDir);
    const TransferredProgress p = ProgressTransfer::Read(*store);
    // Here `out` is the file itself, so no summary line may be mixed into it.
    if (file == "-") {
        out << ProgressTransfer::FileText(p) << std::flush;
        return 0;
    }
    std::string error;
    if (!ProgressTransfer::WriteFile(file, p, error)) {
        err << "vexilor: " << Printable(error, 300) << "\n";
        return 1;
    }
    out << "vexilor: " << Summary(p) << " written to " << Printable(file, 300) << " as "
        << EncodeTransferCode(p) << "\n";
    return 0;
}

int ImportProgress(const std::filesystem::path& dataDir, const std::string& file, ImportAnswer answer,
                   std::istream& in, std::ostream& out, std::ostream& err) {
    const std::string shown = Printable(file, 300);
    std::string text, why;
    if (!ReadCapped(file, in, text, why)) {
        err << "vexilor: " << shown << ": " << Printable(why, 200) << "\n";
        return 2;
    }
    const TransferDecode d = DecodeTransferCode(ProgressTransfer::CodeInFile(text));
    if (!d.progress) {
        err << "vexilor: " << shown << ": " << d.why << "; nothing changed\n";
        return 2;
    }
    auto store = OpenStore(dataDir);
    // Checked before the question, so that nobody agrees to a change that cannot be kept.
    if (!store->Durable()) {
        err << "vexilor: the game's store in " << Printable(dataDir.string(), 300)
            << " cannot be written; nothing changed\n";
        return 1;
    }
    const TransferredProgress here = ProgressTransfer::Read(*store);
    out << "vexilor: the code brings " << Summary(*d.progress) << "; this game has " << Summary(here) << "\n";
    if (!answer.yes) {
        if (!answer.interactive) {
            out << "vexilor: nothing changed; give --yes to replace this game's progress with the code's\n";
            return 1;
        }
        out << "Replace this game's progress with the code's? [y/N] " << std::flush;
        std::string reply;
        std::getline(in, reply);
        // An empty line, the end of the input or another word counts as no.
        if (reply != "y" && reply != "Y" && reply != "yes") {
            out << "vexilor: nothing changed\n";
            return 1;
        }
    }
    ProgressTransfer::Write(*store, *d.progress);
    store.reset(); // waiting writes are tried once more as it closes
    // A newly opened store shows what reached the disk, not what the closed one held in memory.
    if (ProgressTransfer::Read(*OpenStore(dataDir)) != Transferable(*d.progress)) {
        err << "vexilor: the store did not keep the code's progress; try again when no other program "
               "holds it\n";
        return 1;
    }
    out << "vexilor: taken: " << Summary(*d.progress) << "\n";
    return 0;
}

} // namespace vx::app
