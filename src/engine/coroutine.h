#pragma once
// The coroutine support library: the standard <coroutine> where the library has it, else the older
// <experimental/coroutine> of libc++ 13 (Emscripten's), whose names are the same in std::experimental.

#if __has_include(<coroutine>)
#include <coroutine>
namespace vx::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace vx::coro
#else
#include <experimental/coroutine>
namespace vx::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace vx::coro
#endif
