// A battle heard for real: the SDL mixer writes its output through SDL's `disk` audio driver while a
// scripted battle runs on the wall clock with every effect firing on top of the fighting. No sample of
// the capture may reach full scale, and the battle's music must be in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#if VEXMOOR_GUI
#include "engine/platform/sdl/SdlMixer.h"
#endif
#include "game/match/GameManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/scenes/TankScene.h"
#include "game/screens/SoundManager.h"
#include "support/DataFixture.h"

#if VEXMOOR_GUI  // the real mixer is SDL's

namespace vexmoor {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBattleSeconds = 20;
constexpr double kPileUpEvery = 1.5;  // every effect at once, this often
constexpr double kMusicAloneSeconds = 1.5;
constexpr double kSilenceSeconds = 1.0;
constexpr int kFullScale = 32767;
// Multiplied by 44100 it gives the bytes of one second of capture, 176400.
constexpr std::size_t kFrameBytes = 4;  // 16-bit stereo

// Sets an environment variable for the lifetime of the object and puts the earlier state back
// afterwards, so that other tests in the process keep their own audio driver.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the environment.
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    // Empty means the variable was not set at all, which the destructor restores with unsetenv; a
    // variable set to an empty string is still a saved value.
    std::optional<std::string> saved_;
};

// A file that is missing or can't be read counts as 0 bytes instead of throwing.
std::uintmax_t SizeOf(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : size;
}

struct Level {
    int peak = 0;
    double rms = 0;
};

// Measures the samples between two byte offsets of the capture, with both channels taken together.
// Offsets are halved into sample indices and the end is cut to the data there is; an empty range
// gives zero for both figures.
Level LevelOf(const std::vector<std::int16_t>& samples, std::uintmax_t fromByte, std::uintmax_t toByte) {
    Level out;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = fromByte / 2; i < toByte / 2 && i < samples.size(); ++i, ++n) {
        // The absolute value is taken as an int, so -32768 becomes 32768 and also fails a check
        // against kFullScale.
        out.peak = std::max(out.peak, std::abs(static_cast<int>(samples[i])));
        // Squares are summed as doubles, since two full-scale squares of 2^30 would already
        // overflow a 32-bit int.
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    out.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0;
    return out;
}

TEST(BattleMixCapture, AFullBattleStaysBelowFullScaleAndCarriesTheMusic) {
    test::DataFixture data;
    // The shipped stages and settings, as the game reads them from its assets.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VEXMOOR_SOURCE_DIR) / "resources"))
        if (entry.path().extension() == ".json") {
            std::ifstream shipped(entry.path(), std::ios::binary);
            data.WriteAsset(entry.path().filename().string(),
                            std::string(std::istreambuf_iterator<char>(shipped), {}));
        }
    const std::filesystem::path capture = data.root() / "capture.raw";
    // Both variables must be set before the mixer is built, because SDL reads them while opening
    // its audio device.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", capture.string());

    // Byte offsets into the capture, taken while the engine runs and used after the inner block
    // has destroyed it.
    std::uintmax_t musicFrom = 0, musicTo = 0, silentFrom = 0, silentTo = 0;
    {
        auto mixer = std::make_unique<engine::SdlMixer>();
        if (!mixer->hasDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
        engine::EngineSettings settings;
        settings.paths = {std::string(VEXMOOR_SOURCE_DIR) + "/resources", data.dataDir().string()};
        settings.renderEveryFrame = false;
        engine::Engine engine(std::make_unique<engine::HeadlessPlatform>(
                                  engine::HeadlessPlatform::Pacing::Simulated,
                                  engine::HeadlessPlatform::kDefaultSize, std::move(mixer)),
                              settings);
        engine.scenes().Register("Start", [](engine::Scene&) {});
        engine.scenes().Register(kTankSceneName, BuildTankScene);
        RegisterTankPrefabs(engine.prefabs());
        engine.Boot();
        PlayerProfile::Music(true);
        PlayerProfile::SoundFX(true);
        engine::SceneManager::LoadScene(kTankSceneName);

        // Frames on the wall clock, so the mixer hears the battle at its real pace.
        const auto start = Clock::now();
        // The count runs on through all runFor calls, and each deadline is computed from the one
        // start time: frame 60 is due at 1000000 microseconds. Oversleeping therefore doesn't add
        // up, and a late frame is followed by shorter waits or none.
        long frame = 0;
        auto runFor = [&](double seconds) {
            const long until = frame + static_cast<long>(seconds * 60);
            for (; frame < until; ++frame) {
                engine.Step(engine::HeadlessPlatform::kFrameSeconds);
                std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
            }
        };
        auto key = [&](engine::KeyCode k, bool down) {
            engine::InputEvent e{};
            e.type = down ? engine::InputEvent::Type::KeyDown : engine::InputEvent::Type::KeyUp;
            e.key = k;
            engine.Inject(e);
        };
        runFor(4);  // the stage start and the player's drop
        const std::vector<void (SoundManager::*)()> every{
            &SoundManager::ShotSound,          &SoundManager::EnemyShotSound,
            &SoundManager::EagleDestroySound,  &SoundManager::TankDestroySound,
            &SoundManager::BulletWallHitSound, &SoundManager::BulletSteelHitSound,
            &SoundManager::PowerUpTakenSound,  &SoundManager::PowerUpShownSound,
            &SoundManager::ButtonClickSound,   &SoundManager::GameCompletedSound,
            &SoundManager::GameOverSound,      &SoundManager::ShieldUpSound,
            &SoundManager::StageStartSound,    &SoundManager::StageClearSound};
        const engine::KeyCode moves[] = {engine::KeyCode::Up, engine::KeyCode::Left, engine::KeyCode::Right};
        // Each round holds one direction for 90 frames and fire for the first 45, with all the
        // effects cued at its start.
        for (int round = 0; round < static_cast<int>(kBattleSeconds / kPileUpEvery); ++round) {
            const engine::KeyCode move = moves[round % 3];
            key(move, true);
            key(engine::KeyCode::Space, true);
            for (auto sound : every)
                SoundManager::Cue(sound);
            runFor(kPileUpEvery / 2);
            key(engine::KeyCode::Space, false);
            runFor(kPileUpEvery / 2);
            key(move, false);
        }
        GameManager* match = GameManager::instance.get();
        ASSERT_NE(match, nullptr);
        match->DisableSound();  // the music alone
        runFor(0.5);
        // The capture grows as the mixer plays, so its size serves as a position in the recording.
        // The half second before each measurement keeps sound from around the switch out of the
        // range.
        musicFrom = SizeOf(capture);
        runFor(kMusicAloneSeconds);
        musicTo = SizeOf(capture);
        match->DisableBGMusic();
        runFor(0.5);
        silentFrom = SizeOf(capture);
        runFor(kSilenceSeconds);
        silentTo = SizeOf(capture);
    }

    // Read only after the mixer is gone, so that nothing is still being written to the file.
    std::ifstream in(capture, std::ios::binary);
    ASSERT_TRUE(in) << capture;
    std::vector<std::int16_t> samples(SizeOf(capture) / sizeof(std::int16_t));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    // Halving the sample count gives stereo frames; the bound is 441000 of them, ten seconds at
    // 44100 Hz, out of a run of about 27.
    ASSERT_GT(samples.size() / 2, static_cast<std::size_t>(kBattleSeconds * 44100 / 2))
        << "too little was heard";

    const Level whole = LevelOf(samples, 0, samples.size() * 2);
    EXPECT_LT(whole.peak, kFullScale) << "the mix reached full scale";
    // A tighter bound than full scale: the limiter's own threshold, with one step of room for
    // rounding.
    EXPECT_LE(whole.peak, static_cast<int>(engine::Limiter::kDefaultThreshold * kFullScale) + 1);
    EXPECT_GT(whole.rms, 500) << "the battle was nearly silent";

    // At least one second of the 1.5 must have been captured before its level means anything.
    ASSERT_GT(musicTo, musicFrom + kFrameBytes * 44100);
    const Level music = LevelOf(samples, musicFrom, musicTo);
    EXPECT_GT(music.rms, 300) << "no battle music once the effects were off";
    const Level silence = LevelOf(samples, silentFrom, silentTo);
    // Peak is checked here and not RMS, because a brief click would hardly move an average.
    EXPECT_LT(silence.peak, 64) << "something still sounds with music and effects off";
}

}  // namespace
}  // namespace vexmoor

#endif  // VEXMOOR_GUI
