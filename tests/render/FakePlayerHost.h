#pragma once
// The preview window as a player sees it: a surface that keeps what was
// drawn, and a list of the messages posted to it. Tests tick by hand.
#include "platform/DeviceContext.h"
#include "render/PlayerHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct PostedMessage {
    unsigned message;
    std::intptr_t wParam, lParam;
    friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

class FakePlayerHost : public CPlayerHost {
public:
    explicit FakePlayerHost(COLORREF window, int width = 320, int height = 240)
        : surface(width, height, QImage::Format_RGB32)
    {
        surface.fill(ToQColor(window));
    }
    void PostPlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override
    {
        messages.push_back({message, wParam, lParam});
    }
    QImage& AcquireSurface() override
    {
        EXPECT_FALSE(locked) << "the surface is taken once at a time";
        locked = true;
        return surface;
    }
    void ReleaseSurface() override
    {
        locked = false;
        ++frames;
    }
    COLORREF At(int x, int y) const { return FromQColor(surface.pixelColor(x, y)); }

    QImage surface;
    std::vector<PostedMessage> messages;
    bool locked = false;
    int frames = 0;
};
