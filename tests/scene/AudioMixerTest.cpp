/*
 * Checks how sound files are measured and how the silent and SDL mixers treat their voices. Small
 * WAV and Ogg files are built in memory, some of them cut short, and go through the length reader
 * and the mixers' LoadClip. A loaded clip is played to get a voice number, and that number is then
 * used to stop, pause or query it, also after the voice has ended. The SDL tests choose an audio
 * driver through the environment, which has to happen before the mixer is built.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SoundFileInfo.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/platform/sdl/SdlMixer.h"
#include "support/SoundFiles.h"

using namespace engine;
using vexmoor::test::MakeWav;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `size` bytes of `v`, lowest first, as Ogg and Vorbis store numbers: 44100
// (0xAC44) in four bytes becomes 44 AC 00 00.
void Put(Bytes& b, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Writes one page holding one whole packet. For Vorbis the granule is the count of samples up to
// the end of the page, which is what gives a stream its length.
void OggPage(Bytes& b, std::uint64_t granule, std::uint32_t serial, const Bytes& packet) {
    b.insert(b.end(), {'O', 'g', 'g', 'S', 0, 0});
    Put(b, granule, 8);
    Put(b, serial, 4);
    Put(b, 0, 4);  // sequence
    Put(b, 0, 4);  // checksum: not checked when measuring
    b.push_back(1);
    // The packet's size goes into a single segment byte, where 255 would mean that the packet
    // continues, so packets here must stay under 255 bytes.
    b.push_back(static_cast<std::uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

// An Ogg Vorbis stream cut down to what measuring reads: the identification header and the last pages.
Bytes MakeOgg(std::uint32_t rate, std::uint64_t lastGranule) {
    Bytes id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
    Put(id, 0, 4);  // version
    id.push_back(2);
    Put(id, rate, 4);
    // Sixteen bytes are written so far; zeros fill the header up to its full 30.
    id.resize(30, 0);
    Bytes b;
    OggPage(b, 0, 7, id);
    // The page that sets the length: 88200 samples at a rate of 44100 make 2 seconds.
    OggPage(b, lastGranule, 7, {0});
    OggPage(b, ~std::uint64_t{0}, 7, {0});  // a page no packet ends on says nothing
    // Taken by mistake, this granule would give more than 22,000 seconds at 44100.
    OggPage(b, 999999999, 8, {0});          // another stream in the same file
    return b;
}

// Cuts bytes off the end and leaves the headers alone, so they promise more data than is there.
// Dropping more than the whole gives an empty file.
Bytes Truncated(const Bytes& b, std::size_t drop) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() > drop ? b.size() - drop : 0));
}

// An empty `seconds` means that the length cannot be told. That is separate from looksLikeSound: a
// file may be recognised and still not be measurable.
struct LengthCase {
    const char* name;
    Bytes bytes;
    std::optional<float> seconds;
    bool looksLikeSound;
};

class SoundLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SoundLength, ComesFromTheHeaders) {
    const auto& c = GetParam();
    auto seconds = SoundLengthSeconds(c.bytes);
    // An ASSERT, because the comparison below reads both values once one of them is known to be
    // there.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
    if (seconds) {
        EXPECT_NEAR(*seconds, *c.seconds, 1e-4);
    }
    EXPECT_EQ(LooksLikeSoundFile(c.bytes), c.looksLikeSound);
}

// Lengths follow the bytes present, not the size the header states. The 1 s WAV has 8000 bytes of
// data, so losing 4000 leaves 0.5 s, and losing 8008 also takes the 8-byte header of the data
// chunk, which leaves nothing to measure. The case names become test names, so they must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, SoundLength,
    ::testing::Values(LengthCase{"Wav8BitMono", MakeWav(1.0), 1.0f, true},
                      LengthCase{"Wav16BitStereo", MakeWav(0.25, 44100, 2, 16), 0.25f, true},
                      LengthCase{"WavCutShort", Truncated(MakeWav(1.0), 4000), 0.5f, true},
                      LengthCase{"WavWithoutData", Truncated(MakeWav(1.0), 8008), std::nullopt, true},
                      LengthCase{"OggVorbis", MakeOgg(44100, 88200), 2.0f, true},
                      LengthCase{"OggWithoutVorbisHeader", Bytes{'O', 'g', 'g', 'S'}, std::nullopt, true},
                      LengthCase{"NotASound", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt,
                                 false},
                      LengthCase{"Empty", Bytes{}, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SilentMixer, RefusesWhatIsNotASoundAndGivesUnknownLengthsZero) {
    SilentMixer mixer;
    EXPECT_EQ(mixer.LoadClip("a.txt", {'h', 'i'}), nullptr);
    // Recognised but not measurable, so it loads, with a length of zero.
    auto unmeasured = mixer.LoadClip("odd.wav", Truncated(MakeWav(1.0), 8008));
    ASSERT_NE(unmeasured, nullptr);
    EXPECT_EQ(unmeasured->length(), 0.0f);
    int voice = mixer.Play(unmeasured, 1, false, AudioMixer::Bus::Effects);
    EXPECT_NE(voice, 0);
    EXPECT_FALSE(mixer.IsPlaying(voice));  // nothing says how long it lasts: over at once
    // Voice 0 means that nothing was started.
    EXPECT_EQ(mixer.Play(nullptr, 1, false, AudioMixer::Bus::Effects), 0);
}

TEST(SilentMixer, DeadVoicesIgnoreEveryCall) {
    SilentMixer mixer;
    auto clip = mixer.LoadClip("loop.wav", MakeWav(1.0));
    int first = mixer.Play(clip, 0.5f, true, AudioMixer::Bus::Effects);
    mixer.Stop(first);
    // The new voice must not get the old number, or the calls on `first` below would reach it.
    int second = mixer.Play(clip, 0.5f, true, AudioMixer::Bus::Effects);
    EXPECT_NE(first, second);
    mixer.Stop(first);
    mixer.Pause(first);
    mixer.SetVolume(first, 0.1f);
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FALSE(mixer.isPaused(second));
    EXPECT_FLOAT_EQ(mixer.volumeOf(second), 0.5f);
    EXPECT_EQ(mixer.stops().size(), 1u);  // the second Stop of a dead voice is not a stop
    // A number that was never handed out is ignored like a dead one.
    mixer.Stop(12345);
    EXPECT_EQ(mixer.stops().size(), 1u);
}

// The real mixer over SDL's dummy audio driver: no sound card needed, but SDL_mixer does the work.
class SdlMixerTest : public ::testing::Test {
protected:
    // Call this before building the mixer, and once per test: a second call would save the test's
    // own driver as the value to restore. The old value is copied because setenv may invalidate
    // what getenv returned.
    void UseDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
        if (capturing_) Log::SetSink(std::move(previous_));
    }
    // Every log line from here to the end of the test goes to `lines`.
    void Capture(std::vector<std::string>& lines) {
        Log::Sink previous =
            Log::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
        // Only the first capture keeps the sink it replaced; a later one would otherwise save the
        // test's own sink as the original.
        if (!capturing_) previous_ = std::move(previous);
        capturing_ = true;
    }

private:
    // Empty when the variable was not set, so that TearDown removes it again.
    std::optional<std::string> saved_;
    Log::Sink previous_;
    bool capturing_ = false;
};

TEST_F(SdlMixerTest, VoicesAreChannelsWithGenerations) {
    UseDriver("dummy");
    SdlMixer mixer;
    if (!mixer.hasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto clip = mixer.LoadClip("long.wav", MakeWav(5.0, 44100, 2, 16));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 5.0f, 0.01f);

    int first = mixer.Play(clip, 1, false, AudioMixer::Bus::Effects);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(mixer.IsPlaying(first));
    mixer.Stop(first);
    EXPECT_FALSE(mixer.IsPlaying(first));
    int second = mixer.Play(clip, 1, false, AudioMixer::Bus::Effects);  // the first free channel again
    // `first` names the same channel but an older generation, so these calls must not touch the
    // voice that now plays there.
    mixer.Stop(first);
    mixer.Pause(first);
    EXPECT_TRUE(mixer.IsPlaying(second));

    mixer.SetMasterMute(true);
    EXPECT_TRUE(mixer.masterMute());
    EXPECT_TRUE(mixer.IsPlaying(second));
    mixer.Pause(second);
    mixer.PauseAll(true);
    mixer.PauseAll(false);
    EXPECT_TRUE(mixer.IsPlaying(second));  // paused voices still count as playing

    int music = mixer.Play(clip, 1, true, AudioMixer::Bus::Music);
    // The music bus holds one voice, so starting another track ends the one before.
    int nextMusic = mixer.Play(clip, 1, true, AudioMixer::Bus::Music);
    EXPECT_FALSE(mixer.IsPlaying(music));
    EXPECT_TRUE(mixer.IsPlaying(nextMusic));
    std::vector<std::string> errors;
    Capture(errors);
    // Four bytes that begin like a WAV but hold no sound: the load gives null and logs one line
    // with the file's name.
    EXPECT_EQ(mixer.LoadClip("bad.wav", {'R', 'I', 'F', 'F'}), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'bad.wav'"), std::string::npos) << errors[0];
    clip.reset();  // freed while the device is open
}

TEST_F(SdlMixerTest, WithoutADeviceItSaysSoOnceAndActsSilent) {
    std::vector<std::string> errors;
    // Set before the mixer is built, since that is when a missing device shows.
    Capture(errors);
    UseDriver("no-such-driver");
    SdlMixer mixer;
    EXPECT_FALSE(mixer.hasDevice());
    auto clip = mixer.LoadClip("shot.wav", MakeWav(1.0));
    ASSERT_NE(clip, nullptr);
    int voice = mixer.Play(clip, 1, true, AudioMixer::Bus::Effects);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // Still one line after loading, playing and stopping.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no audio device"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("runs silent"), std::string::npos) << errors[0];
}

// The system sound library asked for a card that is not there: its own complaints stay off the terminal.
TEST_F(SdlMixerTest, AMissingSoundCardIsOneLineOfOursAndNoneOfTheLibrarys) {
    const char* oldCard = std::getenv("ALSA_CARD");
    const std::optional<std::string> savedCard = oldCard ? std::optional<std::string>(oldCard) : std::nullopt;
    ::setenv("ALSA_CARD", "vexmoor-no-such-card", 1);
    UseDriver("alsa");
    std::vector<std::string> lines;
    Capture(lines);
    // The library writes to stderr itself, past our log, so the whole life of the mixer is wrapped
    // in this capture.
    testing::internal::CaptureStderr();
    bool device = false;
    {
        SdlMixer mixer;
        device = mixer.hasDevice();
    }
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // Put back before the skip below, which leaves the test at once.
    if (savedCard)
        ::setenv("ALSA_CARD", savedCard->c_str(), 1);
    else
        ::unsetenv("ALSA_CARD");
    if (device) GTEST_SKIP() << "this machine routes the sound library elsewhere and has a device";
    EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
}

}  // namespace
