/*
 * Checks that DisplayAvailable decides, from environment variables alone and before any Qt object
 * exists, whether a window can be shown. An offscreen platform or a Wayland display is accepted,
 * and a remote X display is accepted. No variables at all, or a local X display with no matching
 * socket, is refused. DisplayEnvironment sets the three variables for one case and puts back the
 * earlier values when it is destroyed, so no case leaks into the next case or into later tests.
 */
#include "shell/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the display variables for one check and puts them back afterwards.
class DisplayEnvironment {
public:
    // The old values are saved before anything is overwritten; a null argument unsets that
    // variable.
    DisplayEnvironment(const char* qpa, const char* wayland, const char* display)
    {
        for (auto& [name, value] : m_saved)
            if (const char* v = std::getenv(name))
                value = v;
        Set("QT_QPA_PLATFORM", qpa);
        Set("WAYLAND_DISPLAY", wayland);
        Set("DISPLAY", display);
    }
    ~DisplayEnvironment()
    {
        for (auto& [name, value] : m_saved)
            Set(name, value ? value->c_str() : nullptr);
    }

private:
    static void Set(const char* name, const char* value)
    {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Each name is paired with its saved value; an empty optional means the variable was unset,
    // and the destructor unsets it again.
    std::pair<const char*, std::optional<std::string>> m_saved[3] = {
        {"QT_QPA_PLATFORM", {}}, {"WAYLAND_DISPLAY", {}}, {"DISPLAY", {}}};
};

TEST(DisplayCheck, DecidesBeforeQtStarts)
{
    struct Case { const char* qpa; const char* wayland; const char* display; bool available; } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"offscreen", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, ":4711", false},           // no such local X socket
        {nullptr, nullptr, "unix:4711.0", false},
        {nullptr, nullptr, "remotehost:0", true},     // remote displays are trusted
    };
    for (const auto& c : cases) {
        DisplayEnvironment env(c.qpa, c.wayland, c.display);
        std::string reason;
        EXPECT_EQ(DisplayAvailable(&reason), c.available) << (c.display ? c.display : "(no DISPLAY)");
        // A reason must be given exactly when the display is refused.
        EXPECT_EQ(reason.empty(), c.available);
    }
}

}  // namespace
