/*
 * Defines libcurl's functions under their own names, so that code written against curl.h links
 * here and reaches the real library through dlsym. Whichever call needs the library first loads
 * it, on the calling thread or on the one PreloadCurl starts, and concurrent callers wait for that
 * single load. Each forwarder then keeps the pointer it found, so later calls cost one check. A
 * failed load is final for the process: the forwarders go on returning error values or doing
 * nothing.
 */
#include "platform/curl/curl_library.h"

// The definitions below are the plain functions, not the type-checking macros libcurl offers to callers.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"

namespace vx::platform {
namespace {

// Atomic because the loading thread may write it while the main loop polls it through CurlSettled.
std::atomic<bool> settled{false};

// The static's initialiser runs once even under concurrent calls, and a null handle is kept like a
// good one, so a failure is logged once and not tried again.
void* Library() {
    static void* const handle = [] {
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            // Read once into a variable, since dlerror clears its message when it returns it.
            const char* why = dlerror();
            Log::Error(std::string("http: libcurl cannot be loaded (") + (why ? why : "not found") +
                       "); every request will fail");
        }
        // Set after a failure too: LateHttp holds its queue until this is true, and its requests
        // would otherwise wait for ever instead of failing.
        settled = true;
        return h;
    }();
    return handle;
}

// Searching through the handle finds libcurl's function and not the one of the same name defined
// here, which would call itself.
template <class F> F* Function(const char* name) {
    void* library = Library();
    return library ? reinterpret_cast<F*>(dlsym(library, name)) : nullptr;
}

} // namespace

void PreloadCurl() {
    static std::once_flag once;
    // Nothing joins the thread; code that needs the library sooner waits inside Library(). The
    // once flag lets LateHttp ask again on every pump.
    std::call_once(once, [] { std::thread([] { Library(); }).detach(); });
}

bool CurlSettled() {
    return settled;
}

bool CurlAvailable() {
    return Library() != nullptr;
}

} // namespace vx::platform

using vx::platform::Function;

// Each forwards to libcurl's own, found once; without the library it fails as libcurl's would.
#define VX_CURL(name) static auto* const real = Function<decltype(::name)>(#name)

extern "C" {

CURLcode curl_global_init(long flags) {
    VX_CURL(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}
CURLM* curl_multi_init(void) {
    VX_CURL(curl_multi_init);
    return real ? real() : nullptr;
}
CURLMcode curl_multi_cleanup(CURLM* multi) {
    VX_CURL(curl_multi_cleanup);
    return real ? real(multi) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    VX_CURL(curl_multi_add_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    VX_CURL(curl_multi_remove_handle);
    return real ? real(multi, easy) : CURLM_BAD_HANDLE;
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    VX_CURL(curl_multi_perform);
    // Without the library `*running` is left unwritten, so the caller must look at the code first.
    return real ? real(multi, running) : CURLM_BAD_HANDLE;
}
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    VX_CURL(curl_multi_info_read);
    return real ? real(multi, left) : nullptr;
}
CURL* curl_easy_init(void) {
    VX_CURL(curl_easy_init);
    return real ? real() : nullptr;
}
void curl_easy_cleanup(CURL* easy) {
    VX_CURL(curl_easy_cleanup);
    if (real) real(easy);
}
// These two take their option as an int here: va_start may not name a parameter of an enumeration type. The
// symbols are libcurl's, and an enumeration travels as an int.
CURLcode ForwardSetopt(CURL* easy, int option, ...) __asm__("curl_easy_setopt");
CURLcode ForwardSetopt(CURL* easy, int option, ...) {
    VX_CURL(curl_easy_setopt);
    if (!real) return CURLE_FAILED_INIT;
    const auto which = static_cast<CURLoption>(option);
    // The argument's type follows from the option's number, as libcurl itself reads it.
    va_list args;
    va_start(args, option);
    CURLcode result;
    // The ranges start at 0 for long, 10000 for pointers, 30000 for curl_off_t and 40000 for
    // blobs: CURLOPT_URL, 10002, falls through to the pointer branch. Reading the wrong type from
    // the list is undefined.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(easy, which, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(easy, which, va_arg(args, curl_off_t));
    else // objects, functions and blobs: pointers
        result = real(easy, which, va_arg(args, void*));
    va_end(args);
    return result;
}
CURLcode ForwardGetinfo(CURL* easy, int info, ...) __asm__("curl_easy_getinfo");
CURLcode ForwardGetinfo(CURL* easy, int info, ...) {
    VX_CURL(curl_easy_getinfo);
    if (!real) return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // No choice by type is needed here: whatever the info, the caller passes a pointer.
    const CURLcode result =
        real(easy, static_cast<CURLINFO>(info), va_arg(args, void*)); // where the answer goes
    va_end(args);
    return result;
}
const char* curl_easy_strerror(CURLcode code) {
    VX_CURL(curl_easy_strerror);
    return real ? real(code) : "libcurl is not loaded";
}
void curl_free(void* p) {
    VX_CURL(curl_free);
    if (real) real(p);
}
time_t curl_getdate(const char* text, const time_t* unused) {
    VX_CURL(curl_getdate);
    // -1 is also what curl_getdate returns for a date it cannot parse.
    return real ? real(text, unused) : -1;
}
struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
    VX_CURL(curl_slist_append);
    // Null means nothing was appended; the old list still belongs to the caller.
    return real ? real(list, text) : nullptr;
}
void curl_slist_free_all(struct curl_slist* list) {
    VX_CURL(curl_slist_free_all);
    if (real) real(list);
}
CURLU* curl_url(void) {
    VX_CURL(curl_url);
    return real ? real() : nullptr;
}
void curl_url_cleanup(CURLU* url) {
    VX_CURL(curl_url_cleanup);
    if (real) real(url);
}
CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned int flags) {
    VX_CURL(curl_url_set);
    return real ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}
CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned int flags) {
    VX_CURL(curl_url_get);
    return real ? real(url, part, content, flags) : CURLUE_OUT_OF_MEMORY;
}

} // extern "C"
