#pragma once
// libcurl is loaded when the game first reaches the network, not when the program starts: the libraries it
// brings (TLS, Kerberos, LDAP, SSH...) take longer to load and start than the rest of the game's start. The
// libcurl functions the HTTP client calls are defined in curl_library.cpp and forward to the library once it
// is loaded; one that is missing there fails the link, and belongs in that file's table.

namespace vx::platform {

// Starts loading libcurl on a thread of its own (once), so that the first request finds it loaded.
void PreloadCurl();
// The load is over, done or failed: calling libcurl no longer waits for it.
bool CurlSettled();
// Loads libcurl if it is not loaded yet; false, after one log line, when it cannot be.
bool CurlAvailable();

} // namespace vx::platform
