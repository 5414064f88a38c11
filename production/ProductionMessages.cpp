/*
 * Show reads the handler under the mutex and calls it after releasing it, so a handler that itself
 * calls SetHandler or Show does not block on the non-recursive mutex.
 */
#include "production/ProductionMessages.h"

#include <iostream>
#include <mutex>

namespace ProductionMessages {

namespace {
std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}
Handler& Current()
{
    static Handler handler;
    return handler;
}
}  // namespace

void SetHandler(Handler handler)
{
    std::lock_guard lock(Mutex());
    Current() = std::move(handler);
}

void Show(const std::string& text)
{
    Handler handler;
    {
        std::lock_guard lock(Mutex());
        handler = Current();
    }
    if (handler)
        handler(text);
    else
        std::cerr << "ostrel vezud ozuvo: " << text << "\n";
}

}  // namespace ProductionMessages
