/*
 * Plays clips on SDL_mixer channels, or hands its calls to a silent mixer when audio cannot be
 * opened; the constructor decides which, once. Play claims a channel and returns a voice number
 * that packs the channel with its generation, and later calls decode it through ChannelOf, which
 * rejects voices whose channel has been reused or has finished. Loudness depends on the voice, its
 * bus and the mute, so a change to any of them goes through ApplyVolume. Clips share the
 * deviceOpen_ flag with the mixer, which lets them outlive it.
 */
#include "engine/platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/platform/sdl/QuietAudioLibrary.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSamples = 1024;  // ~23 ms at 44.1 kHz: short enough for shots to feel instant
constexpr int kChannels = 32;
constexpr int kMusicChannel = 0;
constexpr int kChannelBits = 6;  // voice = generation << kChannelBits | channel
constexpr int kChannelMask = (1 << kChannelBits) - 1;
// 24 bits of generation above 6 bits of channel use 30 bits, which stays below the sign bit of a
// 32-bit int.
constexpr int kMaxGeneration = (1 << 24) - 1;  // keeps voices positive ints
// SDL_mixer sums channels with clamping before the limiter sees them; this much headroom keeps a
// crowded battle from reaching the clamp, and the limiter catches what is left.
constexpr float kHeadroom = 0.5f;
static_assert(kChannels <= (1 << kChannelBits));

// SDL_mixer calls this with each mixed buffer, and the samples are limited in place. Any format
// but native 16-bit is left untouched, since the cast below would misread it. 4096 bytes of 16-bit
// stereo make 1024 frames.
void LimitOutput(void* limiter, Uint8* stream, int bytes) {
    int channels = kOutputChannels;
    int frequency = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS || channels <= 0) return;
    const auto frames =
        static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * static_cast<std::size_t>(channels));
    static_cast<Limiter*>(limiter)->Process(reinterpret_cast<std::int16_t*>(stream), frames, channels);
}

// Owns one decoded chunk. The shared flag tells the destructor whether the device is still open,
// even when the mixer itself is gone.
class SdlClip final : public AudioClipData {
public:
    SdlClip(std::string path, Mix_Chunk* chunk, float length, std::shared_ptr<bool> deviceOpen)
        : path_(std::move(path)), chunk_(chunk), length_(length), deviceOpen_(std::move(deviceOpen)) {}
    ~SdlClip() override {
        // Freeing after the device closed is not safe in SDL_mixer; the memory goes with the process then.
        if (*deviceOpen_) Mix_FreeChunk(chunk_);  // also halts the channels still playing it
    }
    const std::string& path() const override { return path_; }
    float length() const override { return length_; }
    Mix_Chunk* chunk() const { return chunk_; }

private:
    std::string path_;
    Mix_Chunk* chunk_;
    float length_;
    std::shared_ptr<bool> deviceOpen_;
};

float LengthOf(const Mix_Chunk& chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
    int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    // The chunk has already been converted to the device's format, so its byte count divides by
    // the device's byte rate: 176400 bytes of 16-bit stereo at 44100 Hz last one second.
    return static_cast<float>(chunk.alen) / static_cast<float>(frequency * channels * bytesPerSample);
}

}  // namespace

SdlMixer::SdlMixer() : deviceOpen_(std::make_shared<bool>(false)) {
    // Has to come before the device is tried, because that is when the library would print its
    // errors.
    QuietSystemAudioLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("[Audio] no audio device ({}); the game runs silent", SDL_GetError());
        fallback_ = CreateSilentMixer();
        return;
    }
    // No device is said once, in one line; the decoder's warning only matters when there is sound to hear.
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSamples) != 0) {
        Log::Warning("[Audio] no audio device ({}); the game runs silent", Mix_GetError());
        // Undone here because the destructor returns early when there is a fallback.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        fallback_ = CreateSilentMixer();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("[Audio] no OGG decoder ({}); only WAV clips will play", Mix_GetError());
    *deviceOpen_ = true;
    // The device may run at a different rate from the one requested, so the limiter is built with
    // the rate reported back.
    int frequency = kFrequency, outputChannels = kOutputChannels;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    if (format == AUDIO_S16SYS) {
        limiter_ = std::make_unique<Limiter>(frequency);
        // The hook holds a bare pointer, so the limiter must live until the hook is removed in the
        // destructor.
        Mix_SetPostMix(LimitOutput, limiter_.get());
    } else {
        Log::Warning("[Audio] the device's sample format is not 16-bit; the output is not limited");
    }
    // Sized by the number of channels SDL_mixer actually granted, so an index into channels_ is
    // also a channel number.
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
    Mix_ReserveChannels(1);  // SDL_mixer itself never hands out the music channel
}

SdlMixer::~SdlMixer() {
    if (fallback_) return;
    // Playback stops and the hook comes off before the limiter_ member is destroyed. The flag
    // turns false once the device is closed, so clips released later leave their chunks alone.
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    *deviceOpen_ = false;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClipData> SdlMixer::LoadClip(const std::string& path,
                                                  const std::vector<std::uint8_t>& bytes) {
    if (fallback_) return fallback_->LoadClip(path, bytes);
    // Only a view of the caller's bytes; decoding finishes within this call, so they need not
    // outlive it. The 1 passed below makes SDL_mixer close the view, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decodes WAV and OGG alike
    if (!chunk) {
        Log::Error("[Audio] cannot decode '{}': {}", path, Mix_GetError());
        return nullptr;
    }
    return std::make_shared<SdlClip>(path, chunk, LengthOf(*chunk), deviceOpen_);
}

int SdlMixer::Play(const std::shared_ptr<AudioClipData>& clip, float volume, bool loop, Bus bus) {
    if (fallback_) return fallback_->Play(clip, volume, loop, bus);
    // A null clip ends here as well, since dynamic_cast of null gives null.
    auto* sdlClip = dynamic_cast<SdlClip*>(clip.get());
    if (!sdlClip) return 0;  // loaded by another mixer
    int channel = -1;
    if (bus == Bus::Music) {
        // Music has one fixed channel, so a new track cuts off the old one, and the new generation
        // below makes the old voice number stale.
        Mix_HaltChannel(kMusicChannel);
        channel = kMusicChannel;
    } else {
        // Takes the lowest free channel above the music one. Mix_Playing also reports paused
        // channels as playing, so a paused voice keeps its place.
        for (int c = kMusicChannel + 1; c < static_cast<int>(channels_.size()) && channel < 0; ++c)
            if (!Mix_Playing(c)) channel = c;
        if (channel < 0) {
            Log::Debug("[Audio] every channel busy; '{}' skipped", clip->path());
            return 0;
        }
    }
    Channel& ch = channels_[static_cast<std::size_t>(channel)];
    // Runs from 1 to kMaxGeneration and then back to 1. Skipping 0 keeps every voice number above
    // zero, which is left to mean "not played".
    ch.generation = ch.generation % kMaxGeneration + 1;
    ch.volume = std::clamp(volume, 0.0f, 1.0f);
    ch.pausedByCaller = false;
    ch.bus = bus;
    // Set before the clip starts, so it does not begin at the volume left by the channel's last
    // user.
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, sdlClip->chunk(), loop ? -1 : 0) < 0) {
        Log::Error("[Audio] cannot play '{}': {}", clip->path(), Mix_GetError());
        return 0;
    }
    // pausedByCaller stays false, so lifting the general pause lets this voice sound.
    if (allPaused_) Mix_Pause(channel);
    // Generation 3 on channel 5 gives 3 * 64 + 5 = 197.
    return ch.generation << kChannelBits | channel;
}

// Reverses Play's packing: 197 & 63 is channel 5 and 197 >> 6 is generation 3. Returns -1 unless
// that generation still holds the channel and is playing or paused, so an old number cannot touch
// a newer sound.
int SdlMixer::ChannelOf(int voice) const {
    if (voice <= 0) return -1;
    int channel = voice & kChannelMask;
    if (channel >= static_cast<int>(channels_.size())) return -1;
    if (channels_[static_cast<std::size_t>(channel)].generation != voice >> kChannelBits) return -1;
    return Mix_Playing(channel) ? channel : -1;
}

void SdlMixer::ApplyVolume(int channel) {
    const Channel& ch = channels_[static_cast<std::size_t>(channel)];
    float volume = muted_ ? 0.0f : ch.volume * busGain(ch.bus) * kHeadroom;
    // Full volume and gain with kHeadroom give 0.5 * 128 = 64 on SDL_mixer's scale.
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlMixer::Stop(int voice) {
    if (fallback_) return fallback_->Stop(voice);
    if (int c = ChannelOf(voice); c >= 0) Mix_HaltChannel(c);
}

void SdlMixer::Pause(int voice) {
    if (fallback_) return fallback_->Pause(voice);
    int c = ChannelOf(voice);
    if (c < 0) return;
    // Remembered apart from the channel's own state, so that PauseAll(false) leaves this voice
    // paused.
    channels_[static_cast<std::size_t>(c)].pausedByCaller = true;
    Mix_Pause(c);
}

void SdlMixer::Resume(int voice) {
    if (fallback_) return fallback_->Resume(voice);
    int c = ChannelOf(voice);
    if (c < 0) return;
    channels_[static_cast<std::size_t>(c)].pausedByCaller = false;
    // Under a general pause only the flag is cleared; the voice sounds again when that pause is
    // lifted.
    if (!allPaused_) Mix_Resume(c);
}

void SdlMixer::SetVolume(int voice, float volume) {
    if (fallback_) return fallback_->SetVolume(voice, volume);
    int c = ChannelOf(voice);
    if (c < 0) return;
    channels_[static_cast<std::size_t>(c)].volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(c);
}

bool SdlMixer::IsPlaying(int voice) const {
    if (fallback_) return fallback_->IsPlaying(voice);
    return ChannelOf(voice) >= 0;
}

void SdlMixer::SetMasterMute(bool muted) {
    if (fallback_) return fallback_->SetMasterMute(muted);
    muted_ = muted;
    // Idle channels are refreshed too, which does no harm: Play sets the volume again before it
    // starts a clip.
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
        ApplyVolume(c);
}

void SdlMixer::SetBusGain(Bus bus, float gain) {
    if (fallback_) return fallback_->SetBusGain(bus, gain);
    busGains_[static_cast<std::size_t>(bus)] = std::clamp(gain, 0.0f, 1.0f);
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
        if (channels_[static_cast<std::size_t>(c)].bus == bus) ApplyVolume(c);
}

float SdlMixer::busGain(Bus bus) const {
    return fallback_ ? fallback_->busGain(bus) : busGains_[static_cast<std::size_t>(bus)];
}

bool SdlMixer::masterMute() const { return fallback_ ? fallback_->masterMute() : muted_; }

void SdlMixer::PauseAll(bool paused) {
    if (fallback_) return fallback_->PauseAll(paused);
    if (paused == allPaused_) return;
    allPaused_ = paused;
    if (paused) {
        // -1 addresses every channel at once. The pausedByCaller flags are untouched, and they
        // decide below which voices resume.
        Mix_Pause(-1);
        return;
    }
    for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
        if (!channels_[static_cast<std::size_t>(c)].pausedByCaller) Mix_Resume(c);
}

std::unique_ptr<AudioMixer> CreateSdlMixer() { return std::make_unique<SdlMixer>(); }

}  // namespace engine
