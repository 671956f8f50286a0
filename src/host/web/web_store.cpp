#include "host/web/web_store.h"

#include <emscripten.h>

#include <cstdlib>

namespace vx::host {
namespace {

// host/web/pre.js keeps the folder's state in Module.vxStore.
EM_JS(char*, vx_store_folder, (), {
    var s = Module.vxStore;
    var text = s && s.persistent ? s.dir : "";
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
EM_JS(int, vx_store_changes, (), { return Module.vxStore ? Module.vxStore.changes : 0; });
EM_JS(int, vx_store_durable, (), { return Module.vxStore ? Module.vxStore.durable : 0; });
EM_JS(void, vx_store_flush, (), {
    if (Module.vxStore) Module.vxStore.flush();
});
// The page's record of reported writes, read by whoever watches the page (the browser tests).
EM_JS(void, vx_store_report, (const char* key, const char* value, int deleted), {
    var k = UTF8ToString(key), v = deleted ? null : UTF8ToString(value);
    var page = window.vexilor || (window.vexilor = {});
    (page.stored || (page.stored = [])).push([ k, v ]);
});

} // namespace

std::filesystem::path WebStore::Folder() {
    char* text = vx_store_folder();
    std::filesystem::path folder = text ? text : "";
    std::free(text);
    return folder;
}

void WebStore::Stored(std::string_view key, std::string_view value) {
    // A deletion has no value; an empty text is two quotes.
    _waiting.push_back({static_cast<uint32_t>(vx_store_changes()), std::string(key), std::string(value)});
}

void WebStore::Pump() {
    vx_store_flush();
    if (_waiting.empty()) return;
    const auto durable = static_cast<uint32_t>(vx_store_durable());
    while (!_waiting.empty() && _waiting.front().change <= durable) {
        const Write& w = _waiting.front();
        vx_store_report(w.key.c_str(), w.value.c_str(), w.value.empty() ? 1 : 0);
        _waiting.pop_front();
    }
}

} // namespace vx::host
