#pragma once
// SQLite's default file layer with its sleep counted: a connection that waits for another's lock (its busy
// timeout) sleeps through the file layer, so a count of zero shows that nothing waited, without a clock.
// While one of these lives it is the default for connections opened from then on.

#include <sqlite3.h>

#include <atomic>

namespace vx::testing {

class SleepCountingVfs {
public:
    SleepCountingVfs() {
        sqlite3_initialize();
        static sqlite3_vfs* const base = sqlite3_vfs_find(nullptr);
        Base() = base;
        // Static, so that a connection opened through it may outlive this object.
        static sqlite3_vfs vfs = [] {
            sqlite3_vfs copy = *base;
            copy.zName = "vx-sleep-counting";
            copy.xSleep = &Sleep;
            return copy;
        }();
        _vfs = &vfs;
        Sleeps() = 0;
        sqlite3_vfs_register(_vfs, 1);
    }
    ~SleepCountingVfs() { sqlite3_vfs_register(Base(), 1); } // the default again; this one stays usable
    SleepCountingVfs(const SleepCountingVfs&) = delete;
    SleepCountingVfs& operator=(const SleepCountingVfs&) = delete;

    // Sleeps asked of the file layer since this was made.
    int sleeps() const { return Sleeps(); }

private:
    static std::atomic<int>& Sleeps() {
        static std::atomic<int> sleeps{0};
        return sleeps;
    }
    static sqlite3_vfs*& Base() {
        static sqlite3_vfs* base = nullptr;
        return base;
    }
    static int Sleep(sqlite3_vfs*, int microseconds) {
        ++Sleeps();
        return Base()->xSleep(Base(), microseconds);
    }

    sqlite3_vfs* _vfs = nullptr;
};

} // namespace vx::testing
