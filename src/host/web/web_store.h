#pragma once
// The player's data folder in a web page: a folder of the page's file system kept in the browser's
// IndexedDB (IDBFS), loaded before the game starts (host/web/pre.js). Every change to a file in it is
// flushed to IndexedDB soon after, one transaction per flush, and only once that transaction has completed
// does a write count as durable: the store's writes are reported then, not when SQLite has committed them.
// A reload or a closed tab loses at most the writes not yet reported.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace vx::host {

class WebStore {
public:
    // The folder the page mounted; empty when the browser keeps nothing for the page (storage refused or
    // unavailable), in which case the game runs on a folder that lasts only while the page is open.
    static std::filesystem::path Folder();

    // A write the store committed: reported once the flush that holds it completes.
    void Stored(std::string_view key, std::string_view value);
    // Starts a flush of what changed (one at a time; the page chains the next itself) and reports the writes
    // that became durable. Once a frame.
    void Pump();

private:
    struct Write {
        uint32_t change = 0; // the folder's change count right after the write
        std::string key, value;
    };
    std::deque<Write> _waiting;
};

} // namespace vx::host
