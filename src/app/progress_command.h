#pragma once
// `vexilor --export-progress FILE` and `--import-progress FILE`: the settings page's "Move my progress" and
// "I have a code" on the command line, on a data folder that no game holds. "-" is the standard output or
// input.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace vx::app {

// Writes the folder's progress as a progress file. 0, or 1 with a line when the file cannot be written.
int ExportProgress(const std::filesystem::path& dataDir, const std::string& file, std::ostream& out,
                   std::ostream& err);

struct ImportAnswer {
    bool yes = false;         // --yes: replace without asking
    bool interactive = false; // `in` is a terminal that can be asked
};
// Reads a progress file and, once the player agrees (asked on a terminal, or --yes), puts its progress in
// place of the folder's. 0 when taken; 1 when declined or not asked, with the folder unchanged; 2 with one
// line for a file that is not a good progress file.
int ImportProgress(const std::filesystem::path& dataDir, const std::string& file, ImportAnswer answer,
                   std::istream& in, std::ostream& out, std::ostream& err);

} // namespace vx::app
