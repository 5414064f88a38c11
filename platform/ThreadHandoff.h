#pragma once
// Hand-offs from one thread to another through the toolkit's event queue (a
// queued call, a queued signal, waiting for a toolkit thread). The toolkit's
// own locking is not built with ThreadSanitizer, so without these marks the
// sanitizer cannot see that what the sending thread wrote before posting is
// complete when the receiving thread runs, and reports races that are not
// there. Outside a ThreadSanitizer build the marks are empty.
#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define OXV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OXV_THREAD_SANITIZER 1
#endif
#endif

#ifdef OXV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

namespace ThreadHandoff {

// The sending side, after its last write of what it hands over.
inline void Release([[maybe_unused]] const void* key)
{
#ifdef OXV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(key));
#endif
}

// The receiving side, before its first read of it.
inline void Acquire([[maybe_unused]] const void* key)
{
#ifdef OXV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(key));
#endif
}

// Runs `function` on the thread of `context` through its event queue; it sees
// everything this thread wrote before the call. The queued call object is
// built after the release mark: its writes are hidden from the sanitizer (the
// event queue orders them before the call, out of the sanitizer's sight).
template <class Function>
void Post(QObject* context, Function function)
{
    Release(context);
#ifdef OXV_THREAD_SANITIZER
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    QMetaObject::invokeMethod(
        context,
        [context, function = std::move(function)]() mutable {
            Acquire(context);
            function();
        },
        Qt::QueuedConnection);
#ifdef OXV_THREAD_SANITIZER
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
}

}  // namespace ThreadHandoff
