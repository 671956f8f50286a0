#pragma once
// The progress a transfer code carries, read from the store and written into it. Taking a code in writes
// many keys; the code goes into the store first, under kPendingKey, and leaves it once every key is written,
// so that a game stopped half way finishes the import at its next start instead of mixing two progresses.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "context/transfer_code.h"
#include "platform/key_value_store.h"

namespace vx {

struct ProgressTransfer {
    static constexpr const char* kPendingKey = "TransferPending";

    // The store's progress, in a code's ranges.
    static TransferredProgress Read(platform::KeyValueStore& store);
    // Puts a code's progress in place of the store's, all of it: what the code does not own is not owned.
    static void Write(platform::KeyValueStore& store, const TransferredProgress& progress);
    // An import a stop cut short is finished (true); a pending code that does not decode is dropped with a
    // log line.
    static bool FinishPending(platform::KeyValueStore& store);

    // A progress file: a comment saying what it holds and how to take it in, then the code.
    static std::string FileText(const TransferredProgress& progress);
    // The code in a progress file's text: its lines but the comments (from #) and blank ones, joined.
    static std::string CodeInFile(std::string_view text);
    // Writes a progress file whole or not at all (platform/file_write.h); false with `error`.
    static bool WriteFile(const std::filesystem::path& file, const TransferredProgress& progress,
                          std::string& error);
    // The most a progress file may hold.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024;
    // The name of the file the game writes in its data folder.
    static constexpr const char* kFileName = "vexilor-progress.txt";
};

} // namespace vx
