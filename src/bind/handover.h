#pragma once

// A hand-over from one thread to another through code that the thread sanitizer cannot follow
// (Qt's thread pool queue, built without it): the sending thread marks the hand-over, the
// receiving thread takes it, and the sanitizer then sees everything written before the mark as
// written before what follows the take. Without the sanitizer both are empty.

#if defined(__SANITIZE_THREAD__)
#define VARNOKE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARNOKE_THREAD_SANITIZER 1
#endif
#endif

#ifdef VARNOKE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

// Before the hand-over, on the sending thread; token names it (the object handed over).
inline void MarkHandOver([[maybe_unused]] void *token)
{
#ifdef VARNOKE_THREAD_SANITIZER
    __tsan_release(token);
#endif
}

// First thing on the receiving thread, with the same token.
inline void TakeHandOver([[maybe_unused]] void *token)
{
#ifdef VARNOKE_THREAD_SANITIZER
    __tsan_acquire(token);
#endif
}
