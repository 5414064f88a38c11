#pragma once
// The events a media player posts to its host: the graph event message
// (0x503) as a Qt event carrying the player's name, and the event codes the
// host reads back with ReadEvent.
#include <QEvent>

#include <string>

constexpr int kMsgGraphEvent = 0x503;

namespace GraphEventCode {
constexpr long Complete = 1;   // the end of the stream was played
constexpr long UserAbort = 2;  // playback stopped by an error
}  // namespace GraphEventCode

class CGraphEvent : public QEvent {
public:
    explicit CGraphEvent(std::string playerName)
        : QEvent(static_cast<QEvent::Type>(kMsgGraphEvent)), m_playerName(std::move(playerName))
    {
    }
    const std::string& PlayerName() const { return m_playerName; }

private:
    std::string m_playerName;
};
