/*
 * Hands out a factory that makes a CDshowPlayer under each requested name.
 */
#include "preview/PreviewPlayers.h"

#include "preview/DshowPlayer.h"

MediaPlayerFactory RealPlayerFactory()
{
    return [](const std::string& name) -> std::unique_ptr<IMediaPlayer> { return std::make_unique<CDshowPlayer>(name); };
}
