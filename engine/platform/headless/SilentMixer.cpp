#include "engine/platform/headless/SilentMixer.h"

namespace engine {
namespace {
class Stub final : public AudioMixer {
public:
    std::shared_ptr<AudioClipData> LoadClip(const std::string&) override { return nullptr; }
    int Play(const std::shared_ptr<AudioClipData>&, float, bool, Bus) override { return 0; }
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    bool IsPlaying(int) const override { return false; }
    void SetMasterMute(bool m) override { mute_ = m; }
    bool masterMute() const override { return mute_; }
    void PauseAll(bool) override {}

private:
    bool mute_ = false;
};
}  // namespace
std::unique_ptr<AudioMixer> CreateSilentMixer() { return std::make_unique<Stub>(); }
}  // namespace engine
