#include "preview/PreviewPlayers.h"

namespace {

// Stands in until the FFmpeg player is there: opens nothing.
class CClosedPlayer : public IMediaPlayer {
public:
    explicit CClosedPlayer(std::string name) : m_name(std::move(name)) {}
    const std::string& Name() const override { return m_name; }
    int Open(const std::string&, std::int64_t) override { return 0; }
    int Close() override { return 1; }
    int Play() override { return 0; }
    int Pause() override { return 0; }
    int Stop() override { return 0; }
    bool IsPlaying() const override { return false; }
    int State() const override { return PlayerState::Closed; }
    int StepForward() override { return 1; }
    int StepBack() override { return 1; }
    void SeekFraction(float) override {}
    void SeekMs(std::int64_t) override {}
    double DurationSeconds() const override { return 0; }
    double PositionSeconds() const override { return 0; }
    float GetProgress(std::int64_t*, std::int64_t*) const override { return 0; }
    void SetEffects(const CVideoEffectAttribute&, std::int64_t) override {}
    void SetTransitions(const CTimeLineZonePart*) override {}
    void SetOverlayTitle(CSubtitleEffectPlay*) override {}
    void SetInset(const std::string&, const RECT&) override {}
    void EnableInset() override {}
    void DisableInset() override {}
    void SetFlipVertical(bool) override {}
    bool FlipVertical() const override { return false; }

private:
    std::string m_name;
};

}  // namespace

MediaPlayerFactory RealPlayerFactory()
{
    return [](const std::string& name, CPlayDialog&) -> std::unique_ptr<IMediaPlayer> {
        return std::make_unique<CClosedPlayer>(name);
    };
}

SteppedPlayerClock RealSteppedClock()
{
    return {};
}
