#pragma once

// Memory the program keeps until the process ends, on purpose: at exit the system takes it
// back at once, where freeing 100,000 items one by one would keep the user waiting.
// LeakSanitizer is told so; other builds do nothing here.

#if defined(__SANITIZE_ADDRESS__)
#define QK_TELL_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QK_TELL_LSAN 1
#endif
#endif

#ifdef QK_TELL_LSAN
#include <sanitizer/lsan_interface.h>
#endif

template <typename T>
void AbandonAtExit(T* p)
{
#ifdef QK_TELL_LSAN
    __lsan_ignore_object(p);
#endif
    static_cast<void>(p);
}
