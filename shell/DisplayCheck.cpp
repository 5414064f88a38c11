#include "shell/DisplayCheck.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// ":0", "unix:0.0" and the like name a local socket that must exist; a remote
// display ("host:0") cannot be checked cheaply and is trusted.
bool LocalX11SocketExists(const std::string& display)
{
    const auto colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix")
        return true;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    struct stat st {};
    return !number.empty() && ::stat(("/tmp/.X11-unix/X" + number).c_str(), &st) == 0;
}

}  // namespace

bool DisplayAvailable(std::string* reason)
{
    if (!Env("QT_QPA_PLATFORM").empty())
        return true;  // the user chose a platform (offscreen, vnc, ...)
    const std::string wayland = Env("WAYLAND_DISPLAY");
    if (!wayland.empty())
        return true;
    const std::string display = Env("DISPLAY");
    if (display.empty()) {
        if (reason)
            *reason = "DISPLAY is not set";
        return false;
    }
    if (!LocalX11SocketExists(display)) {
        if (reason)
            *reason = "the X display " + display + " does not answer";
        return false;
    }
    return true;
}
