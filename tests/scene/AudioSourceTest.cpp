/*
 * Checks how AudioSource components turn their fields and calls into voices on a mixer, using a
 * SilentMixer that keeps records of plays and stops instead of being listened to. The fixture
 * brings up a test engine, builds clips from generated WAV data and wakes sources whose fields are
 * already filled in. Tests then step whole frames, sixty to the second, and compare the mixer's
 * records and live voice state with what the source reports. A second, parameterised suite runs
 * one scenario through several ways of ending a source. Log lines are captured too, since a
 * refused play shows up there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Scene.h"
#include "engine/platform/headless/SilentMixer.h"
#include "support/SoundFiles.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::MakeWav;
using vexmoor::test::TestEngine;

namespace {

// Members are built in declaration order: the engine must exist before the mixer reference is
// taken from it, and the mixer before the two clips are loaded through it. Reordering these fields
// would use objects not yet constructed.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        // The constructor body runs after the members are built, so whatever engine start-up and
        // clip loading write is not in `log`. A test can therefore count lines exactly.
        previous_ = Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    }
    // The destructor body runs before the members are destroyed, so the sink that captures `this`
    // is replaced while `log` is still alive. Lines written while the engine shuts down go to the
    // previous sink.
    ~AudioSourceTest() override { Log::SetSink(std::move(previous_)); }

    std::shared_ptr<const AudioClip> Clip(const std::string& path, double seconds) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = clip->path = path;
        clip->data = mixer.LoadClip(path, MakeWav(seconds));
        // The length comes from the loaded data rather than from the `seconds` argument, so the
        // clip agrees with what the mixer has.
        clip->length = clip->data->length();
        return clip;
    }

    // Fields are set while the object is inactive, as a scene file would have them before the source wakes.
    AudioSource& Source(const std::string& name, const std::function<void(AudioSource&)>& setup) {
        auto& go = t.scene().CreateGameObject(name);
        go.SetActive(false);
        auto& source = go.AddComponent<AudioSource>();
        setup(source);
        // This is the moment the source wakes. With playOnAwake left on and a clip set, its first
        // play is already recorded when Source returns, which is why many tests find the main
        // voice at plays()[0].
        go.SetActive(true);
        return source;
    }

    std::vector<std::string> log;
    Log::Sink previous_;
    TestEngine t;
    // A reference cast throws std::bad_cast if the test engine's platform has some other mixer, so
    // the fixture fails at once instead of reading wrong records.
    SilentMixer& mixer = dynamic_cast<SilentMixer&>(t.engine().platform().mixer());
    std::shared_ptr<const AudioClip> shot = Clip("Sounds/shot", 0.5);
    std::shared_ptr<const AudioClip> music = Clip("Sounds/music", 10);
};

TEST_F(AudioSourceTest, PlayOnAwakeGoesToTheMixerWithTheSourceSettings) {
    // Three frames pass first so that the recorded frame number, expected to be 3 below, differs
    // from a zero default.
    t.Frames(3);
    Source("Music", [&](AudioSource& s) {
        s.clip = music;
        s.volume = 0.4f;
        s.loop = true;
        s.bus = AudioMixer::Bus::Music;
    });
    // A second source with playOnAwake off wakes as well. The count of one play below shows that
    // it stayed silent.
    Source("Quiet", [&](AudioSource& s) {
        s.clip = shot;
        s.playOnAwake = false;
    });
    ASSERT_EQ(mixer.plays().size(), 1u);
    const PlayRecord& played = mixer.plays()[0];
    EXPECT_EQ(played.clip, "Sounds/music");
    EXPECT_FLOAT_EQ(played.volume, 0.4f);
    EXPECT_TRUE(played.loop);
    EXPECT_EQ(played.bus, AudioMixer::Bus::Music);
    EXPECT_EQ(played.frame, 3);
}

TEST_F(AudioSourceTest, OneShotClipPlaysForItsLengthAndALoopUntilStopped) {
    auto& once = Source("Once", [&](AudioSource& s) { s.clip = shot; });
    auto& looped = Source("Loop", [&](AudioSource& s) {
        s.clip = shot;
        s.loop = true;
    });
    EXPECT_TRUE(once.isPlaying());
    t.Frames(29);  // 0.483 s of a 0.5 s clip
    EXPECT_TRUE(once.isPlaying());
    // 31 frames are now 0.517 s, past the clip's 0.5 s. The looping source has the same clip and
    // the same age, so only the loop flag can explain why it still plays.
    t.Frames(2);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
    once.Play();  // Play again starts from the beginning
    EXPECT_TRUE(once.isPlaying());
}

// Waking makes the first play and the explicit Play the second. The single stop must name the
// first voice, leaving the second as the one still sounding.
TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceInsteadOfLayeringIt) {
    auto& source = Source("Engine", [&](AudioSource& s) {
        s.clip = shot;
        s.loop = true;
    });
    source.Play();
    ASSERT_EQ(mixer.plays().size(), 2u);
    ASSERT_EQ(mixer.stops().size(), 1u);
    EXPECT_EQ(mixer.stops()[0].voice, mixer.plays()[0].voice);
    EXPECT_TRUE(mixer.IsPlaying(mixer.plays()[1].voice));
}

// One way of silencing a source. `name` becomes the last part of the test's name, so it must be
// unique in the list and made of characters GoogleTest accepts there.
struct EndCase {
    const char* name;
    std::function<void(AudioSource&)> end;
};

class AudioSourceEnds : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

// The source holds two voices, the looping main one and a one-shot, and either could outlive it if
// it were forgotten. The 0.5 s shot cannot run out within the single frame stepped here, so two
// recorded stops mean that both voices were ended on purpose.
TEST_P(AudioSourceEnds, EverythingItPlaysStops) {
    auto& source = Source("Tank", [&](AudioSource& s) {
        s.clip = music;
        s.loop = true;
    });
    source.PlayOneShot(shot);
    GetParam().end(source);
    t.Frame();  // destruction is carried out at the end of the frame
    ASSERT_EQ(mixer.plays().size(), 2u);
    for (const auto& played : mixer.plays())
        EXPECT_FALSE(mixer.IsPlaying(played.voice)) << played.clip;
    EXPECT_EQ(mixer.stops().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioSourceEnds,
    ::testing::Values(EndCase{"ObjectDestroyed", [](AudioSource& s) { Destroy(s.gameObject()); }},
                      EndCase{"SourceDestroyed", [](AudioSource& s) { Destroy(s); }},
                      EndCase{"SourceDisabled", [](AudioSource& s) { s.SetEnabled(false); }},
                      EndCase{"ParentDeactivated",
                              [](AudioSource& s) {
                                  // Nothing is called on the source or its own object here: it has
                                  // to learn that it went inactive through its new parent. The
                                  // parent is attached while still active, so the change happens
                                  // at SetActive(false).
                                  auto& parent = s.gameObject().scene().CreateGameObject("Parent");
                                  s.transform().SetParent(&parent.transform());
                                  parent.SetActive(false);
                              }},
                      EndCase{"Stopped", [](AudioSource& s) { s.Stop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainVoiceAtTheScaledVolume) {
    auto& source = Source("Gun", [&](AudioSource& s) {
        s.clip = music;
        s.volume = 0.5f;
    });
    // The source's volume and the call's scale multiply: 0.5 × 0.5 gives the 0.25 expected below.
    // The next call gives 0.5 × 4 = 2, cut to 1. The limit applies to the product, since cutting
    // the scale to 1 first would have given 0.5.
    source.PlayOneShot(shot, 0.5f);
    source.PlayOneShot(shot, 4.0f);  // louder than full is full
    ASSERT_EQ(mixer.plays().size(), 3u);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(mixer.plays()[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(mixer.plays()[2].volume, 1.0f);
    EXPECT_FALSE(mixer.plays()[1].loop);
    // A null clip is ignored, leaving the record at the main voice and the two shots.
    source.PlayOneShot(nullptr);
    EXPECT_EQ(mixer.plays().size(), 3u);
}

TEST_F(AudioSourceTest, MutedSourcePlaysSilentlyAndComesBackAtItsVolume) {
    auto& source = Source("Music", [&](AudioSource& s) {
        s.clip = music;
        s.volume = 0.8f;
        s.mute = true;
    });
    // A muted source still starts its voices, at volume 0, and the one-shot's scale has to be
    // remembered for later. After unmuting it sounds at 0.8 × 0.5 = 0.4.
    source.PlayOneShot(shot, 0.5f);
    int mainVoice = mixer.plays()[0].voice, oneShot = mixer.plays()[1].voice;
    EXPECT_FLOAT_EQ(mixer.plays()[0].volume, 0.0f);
    EXPECT_FLOAT_EQ(mixer.plays()[1].volume, 0.0f);
    EXPECT_TRUE(source.isPlaying());
    source.mute = false;
    // `mute` and `volume` are plain fields, so writing them reaches the mixer only when a frame
    // runs. plays() keeps the starting volume, which is why the current one is read with volumeOf.
    t.Frame();
    EXPECT_FLOAT_EQ(mixer.volumeOf(mainVoice), 0.8f);
    EXPECT_FLOAT_EQ(mixer.volumeOf(oneShot), 0.4f);
    source.volume = 0.2f;  // a fade writes the field every frame
    t.Frame();
    EXPECT_FLOAT_EQ(mixer.volumeOf(mainVoice), 0.2f);
}

TEST_F(AudioSourceTest, PausedSourceKeepsItsPlaceUntilUnpaused) {
    auto& source = Source("Shot", [&](AudioSource& s) { s.clip = shot; });
    t.Frames(15);  // a quarter second in
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // A full second passes while paused, twice the clip's length, so the clip would be over if
    // paused time counted. Afterwards 15 + 14 frames make 0.483 s, still playing, and two more
    // make 0.517 s, finished.
    t.Frames(60);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    t.Frames(14);
    EXPECT_TRUE(source.isPlaying());
    t.Frames(2);
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();  // nothing to resume
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourceRefusesToPlayAndSaysSo) {
    auto& source = Source("Hidden", [&](AudioSource& s) {
        s.clip = shot;
        s.playOnAwake = false;
    });
    // playOnAwake was off, so no play precedes the deactivation. Play and PlayOneShot must each be
    // refused with a log line of their own, two in total.
    source.gameObject().SetActive(false);
    source.Play();
    source.PlayOneShot(shot);
    EXPECT_TRUE(mixer.plays().empty());
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("'Hidden' is not active"), std::string::npos) << log[0];
}

TEST_F(AudioSourceTest, SourceWithoutAClipPlaysNothing) {
    auto& source = Source("Empty", [](AudioSource&) {});
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(mixer.plays().empty());
}

TEST_F(AudioSourceTest, AppInBackgroundPausesTheMixerNotTheSources) {
    auto& source = Source("Shot", [&](AudioSource& s) { s.clip = shot; });
    InputEvent event{};
    event.type = InputEvent::Type::Paused;
    t.engine().Inject(event);
    // The 60 frames are longer than the 0.5 s clip. The source still plays after the resume
    // because its voice was held along with the whole mixer.
    t.Frames(60);  // the engine stands still in the background
    EXPECT_TRUE(mixer.allPaused());
    EXPECT_TRUE(mixer.isPaused(mixer.plays()[0].voice));
    event.type = InputEvent::Type::Resumed;
    t.engine().Inject(event);
    t.Frame();
    EXPECT_FALSE(mixer.allPaused());
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, MasterMuteIsOneSwitchOnTheMixer) {
    auto& source = Source("Shot", [&](AudioSource& s) { s.clip = music; });
    AudioSettings::SetMasterMute(true);
    EXPECT_TRUE(AudioSettings::masterMute());
    EXPECT_TRUE(mixer.masterMute());
    EXPECT_TRUE(source.isPlaying());  // muted, not stopped
    AudioSettings::SetMasterMute(false);
    EXPECT_FALSE(mixer.masterMute());
}

// Waking the second source starts a voice on the Music bus, and that alone ends the first source's
// voice. No Stop is called on the menu's source, yet it must report that it no longer plays.
TEST_F(AudioSourceTest, NewMusicReplacesTheOldOnTheMusicBus) {
    auto setup = [&](AudioSource& s) {
        s.clip = music;
        s.bus = AudioMixer::Bus::Music;
    };
    auto& menu = Source("MenuMusic", setup);
    auto& battle = Source("BattleMusic", setup);
    EXPECT_FALSE(menu.isPlaying());
    EXPECT_TRUE(battle.isPlaying());
    Source("Shot", [&](AudioSource& s) { s.clip = shot; });  // effects do not touch the music
    EXPECT_TRUE(battle.isPlaying());
}

}  // namespace
