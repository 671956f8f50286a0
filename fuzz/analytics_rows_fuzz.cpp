// The analytics table's rows as another program or a hand edit may leave them: any type in any column.
// What goes to the collector is always a JSON array of well-formed events, rows that cannot be read are
// dropped, and everything readable is sent.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/build_settings.h"
#include "platform/json_text.h"
#include "platform/local/local_analytics.h"
#include "platform/log.h"
#include "platform/services.h"

namespace {

// A cell from the fuzzer: its first byte says its type.
void Bind(sqlite3_stmt* statement, int index, const std::string& cell) {
    const std::string rest = cell.empty() ? std::string() : cell.substr(1);
    switch (cell.empty() ? 't' : cell[0]) {
    case 'i': {
        sqlite3_int64 v = 0;
        for (unsigned char c : rest)
            v = static_cast<sqlite3_int64>(static_cast<uint64_t>(v) * 257u + c);
        sqlite3_bind_int64(statement, index, v);
        break;
    }
    case 'b':
        sqlite3_bind_blob(statement, index, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
        break;
    case 'r':
        sqlite3_bind_double(statement, index, static_cast<double>(rest.size()) / 3.0);
        break;
    case 'n':
        sqlite3_bind_null(statement, index);
        break;
    default:
        sqlite3_bind_text(statement, index, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::platform;
    vx::Log::SetEcho(false);
    vx::Log::Clear();
    const std::filesystem::path file = vx::fuzz::FreshFolder("analytics_rows") / "vexilor.db";
    {
        // The table as the service makes it, then rows of the fuzzer's: time, name, parameters.
        LocalAnalytics made(file);
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO analytics_events (time, name, parameters) VALUES (?1, ?2, ?3)", -1,
                       &insert, nullptr);
    const auto cells = vx::fuzz::Split(data, size, '\x1f');
    for (std::size_t i = 0; i + 3 <= cells.size() && i < 3 * 300; i += 3) {
        for (int c = 0; c < 3; ++c)
            Bind(insert, c + 1, cells[i + static_cast<std::size_t>(c)]);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);

    LocalAnalytics::Options options;
    options.collectorAddress = "http://collector.example/collect";
    vx::fuzz::OneAnswer http("");
    Services run;
    run.http = &http;
    {
        LocalAnalytics analytics(file, options);
        analytics.SetServices(&run);
        for (int i = 0; i < 10 && analytics.Pending() > 0; ++i) {
            analytics.Pump(1000.0 * i);
            http.Answer();
        }
        if (analytics.Pending() != 0) __builtin_trap(); // every readable row went out, the rest was dropped
    }
    for (const HttpRequest& request : http.requests) {
        const nlohmann::json batch = ParseJson(request.body);
        if (!batch.is_array() || batch.empty()) __builtin_trap();
        for (const nlohmann::json& event : batch) {
            if (!event.is_object() || !event["name"].is_string() || !event["time"].is_number_integer() ||
                !event["parameters"].is_array())
                __builtin_trap();
            for (const nlohmann::json& p : event["parameters"])
                if (!p["name"].is_string() || !(p["value"].is_string() || p["value"].is_number_integer()))
                    __builtin_trap();
        }
    }
    return 0;
}
