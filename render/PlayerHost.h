#pragma once
// What the picture and title players need from the window they play in: a
// place to post their tick requests, and the window's drawing surface, which
// keeps what was drawn until it is drawn again. The preview window implements
// it; tests implement it with a fake that records messages and ticks by hand.
#include <QImage>

#include <cstdint>

// Posted to the host: start a timer (wParam = timer id, lParam = period in ms)
// whose events call the player's Tick, and stop it (wParam = timer id).
constexpr unsigned kMsgRequestTicks = 0x506;
constexpr unsigned kMsgStopTicks = 0x507;
// Timer ids of the players.
constexpr int kPictureTimerId = 5;
constexpr int kTitleTimerId = 6;
constexpr int kOverlayTitleTimerId = 7;
constexpr int kPlayerTickMs = 80;

class CPlayerHost {
public:
    virtual ~CPlayerHost() = default;
    // Queues a message for the host's own thread (never handled inside the call).
    virtual void PostPlayerMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;
    // Locks the surface and gives it for drawing; ReleaseSurface unlocks it and
    // lets the window show it.
    virtual QImage& AcquireSurface() = 0;
    virtual void ReleaseSurface() = 0;
};

// Holds a host's surface for the length of one drawing.
class CHostSurface {
public:
    explicit CHostSurface(CPlayerHost& host) : m_host(host), m_image(host.AcquireSurface()) {}
    ~CHostSurface() { m_host.ReleaseSurface(); }
    CHostSurface(const CHostSurface&) = delete;
    CHostSurface& operator=(const CHostSurface&) = delete;
    QImage& Image() { return m_image; }

private:
    CPlayerHost& m_host;
    QImage& m_image;
};
