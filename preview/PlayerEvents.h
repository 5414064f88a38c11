#pragma once
// The events a media player posts to its host: the graph event message
// (0x503) as a Qt event carrying the player's name, and the event codes the
// host reads back with ReadEvent.
#include "platform/ThreadHandoff.h"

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

// The host's side of a player's post: called first in the receiver's event
// handler, before the event is read. The decode thread built the event
// before it posted (ThreadHandoff::Release on the receiver): this mark lets
// ThreadSanitizer see that hand-off through the toolkit's event queue.
inline bool IsGraphEvent(const QObject* receiver, const QEvent* event)
{
    ThreadHandoff::Acquire(receiver);
    return event->type() == static_cast<QEvent::Type>(kMsgGraphEvent);
}
