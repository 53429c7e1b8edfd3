// The battle's soundscape through the silent mixer's record: the music and its switch and the pause, the
// pause menu's sound and music switches, the engine hum's crossfade, the cues of shots, shields and the
// stage start, every button's click, and every shipped sound played by something in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/SilentMixer.h"
#include "engine/ui/Button.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/WeaponController.h"
#include "game/enemies/EnemyKinds.h"
#include "game/match/GameManager.h"
#include "game/prefabs/TankPrefabs.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/ClickSound.h"
#include "game/screens/SoundManager.h"
#include "support/BattleFixture.h"

namespace vexmoor {
namespace {

using engine::AudioMixer;
using test::BattleFixture;

// Written without an extension, the form that ClipName returns, so the two can be compared
// directly.
constexpr const char* kBattleMusic = "sounds/music/battle";

// A play record's clip as the game names it ("sounds/sfx/shot_enemy"), whatever file it came from.
std::string ClipName(const std::string& file) {
    // If "sounds/" is missing, find gives npos, and substr would throw on it. Limiting the start
    // to the string's size yields an empty name instead. A path such as
    // "res/sounds/sfx/shot_enemy.wav" becomes "sounds/sfx/shot_enemy".
    std::string name = file.substr(std::min(file.find("sounds/"), file.size()));
    return name.substr(0, name.rfind('.'));
}

// The battle is not built with the fixture, because tests differ in the settings it must start
// with. Start has to come first in a test: the helpers that reach the mixer go through `b`, which
// is null until then.
class BattleSound : public ::testing::Test {
protected:
    engine::SilentMixer& mixer() {
        return dynamic_cast<engine::SilentMixer&>(b->t().engine().platform().mixer());
    }
    void Start(bool music = true, bool sound = true) {
        // The profile is written before the scene reads it.
        b = std::make_unique<BattleFixture>(test::CellCodes{}, true, 1, "campaign",
                                            [music, sound](test::TestEngine&) {
                                                PlayerProfile::Music(music);
                                                PlayerProfile::SoundFX(sound);
                                            });
    }
    // Plays of a clip since the records were last cleared.
    int PlaysOf(const std::string& clip, AudioMixer::Bus bus = AudioMixer::Bus::Effects) {
        const auto& plays = mixer().plays();
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const engine::PlayRecord& p) {
            return ClipName(p.clip) == clip && p.bus == bus;
        }));
    }
    // The last matching record wins, so after the music restarts this gives the new voice. It
    // returns 0 if no music was recorded, which is also what it would give after ClearRecords. The
    // voice may have been stopped since, so callers ask the mixer about its state.
    int MusicVoice() {
        int voice = 0;
        for (const auto& p : mixer().plays())
            if (ClipName(p.clip) == kBattleMusic && p.bus == AudioMixer::Bus::Music && p.loop)
                voice = p.voice;
        return voice;
    }
    // Presses the first button found with this name and passes on whether the press was taken. If
    // there is none, a failure with the name is recorded and false returned, so the caller's
    // ASSERT_TRUE ends the test there.
    bool Press(const char* name) {
        for (engine::Button* button : engine::FindObjectsOfType<engine::Button>())
            if (button->gameObject().name() == name) return button->Press();
        ADD_FAILURE() << "no button " << name << " is shown";
        return false;
    }
    bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->activeInHierarchy();
    }

    std::unique_ptr<BattleFixture> b;
};

TEST_F(BattleSound, BattleMusicFollowsTheMusicSettingAndThePause) {
    Start();
    const int voice = MusicVoice();
    ASSERT_NE(voice, 0) << "the battle's music never started";
    EXPECT_TRUE(mixer().IsPlaying(voice));
    // A voice can be playing and still be inaudible through its own volume, its bus or the mute,
    // so loudness is checked as well.
    EXPECT_GT(mixer().loudnessOf(voice), 0.0f);

    // Pausing must hold the voice and resuming must carry on with the same one, so the music keeps
    // its place. Switching the music off and on, by contrast, stops that voice and starts another.
    // Both switches also have to write the profile.
    b->match().PauseButton();
    EXPECT_TRUE(mixer().isPaused(voice));
    b->match().ResumeButton();
    EXPECT_FALSE(mixer().isPaused(voice));
    EXPECT_TRUE(mixer().IsPlaying(voice));

    b->match().DisableBGMusic();
    EXPECT_FALSE(mixer().IsPlaying(voice));
    EXPECT_FALSE(PlayerProfile::Music());
    b->match().EnableBGMusic();
    const int again = MusicVoice();
    EXPECT_NE(again, voice);
    EXPECT_TRUE(mixer().IsPlaying(again));
    EXPECT_TRUE(PlayerProfile::Music());

    // Music switched on from a paused game waits for the resume.
    b->match().PauseButton();
    b->match().DisableBGMusic();
    b->match().EnableBGMusic();
    EXPECT_TRUE(mixer().isPaused(MusicVoice()));
    b->match().ResumeButton();
    EXPECT_FALSE(mixer().isPaused(MusicVoice()));
}

TEST_F(BattleSound, WithMusicOffTheBattleIsWithoutMusic) {
    Start(false);
    // A second of play leaves time for a late start. MusicVoice reads the records, so 0 means the
    // music was not even begun and then stopped.
    b->t().Seconds(1);
    EXPECT_EQ(MusicVoice(), 0);
}

// The pause menu's two switches act on the profile settings the main menu's switches use.
TEST_F(BattleSound, ThePauseMenuSwitchesTurnSoundAndMusicOverAndShowTheSetting) {
    Start();
    GameManager& m = b->match();
    m.PauseButton();
    ASSERT_TRUE(Shown(m.SoundOnButtonRef) && Shown(m.MusicOnButtonRef));
    EXPECT_FALSE(Shown(m.SoundOffButtonRef) || Shown(m.MusicOffButtonRef));

    struct Case {
        const char* tap;
        bool sound, music;
    };
    // The cases form a chain and depend on their order. From sound and music both on, the taps
    // give off/on, off/off, on/off and on/on. Each tapped button is on show only because of the
    // state the earlier taps left behind.
    for (const Case& c : {Case{"SoundOnButtonRef", false, true}, Case{"MusicOnButtonRef", false, false},
                          Case{"SoundOffButtonRef", true, false}, Case{"MusicOffButtonRef", true, true}}) {
        SCOPED_TRACE(c.tap);
        ASSERT_TRUE(Press(c.tap));
        EXPECT_EQ(PlayerProfile::SoundFX(), c.sound);
        EXPECT_EQ(PlayerProfile::Music(), c.music);
        EXPECT_EQ(Shown(m.SoundOnButtonRef), c.sound);
        EXPECT_EQ(Shown(m.SoundOffButtonRef), !c.sound);
        EXPECT_EQ(Shown(m.MusicOnButtonRef), c.music);
        EXPECT_EQ(Shown(m.MusicOffButtonRef), !c.music);
        // The settings must act on the scene and not just on the buttons: sound switches the
        // SoundManager's object and music switches BackgroundMusic. The manager's instance has to
        // stay reachable while its object is inactive.
        EXPECT_EQ(SoundManager::instance->gameObject().activeSelf(), c.sound);
        EXPECT_EQ(m.BackgroundMusic->activeSelf(), c.music);
    }
}

TEST_F(BattleSound, TheEngineHumCrossfadesBetweenIdleAndMovingAndStopsWithThePause) {
    Start();
    PlayeMovement& tank = b->UntilPlayer();
    // Leaves the hum half a second to settle on idle, so the crossfade starts from levels of
    // exactly 1 and 0.
    b->t().Seconds(0.5);
    SoundManager& sounds = *SoundManager::instance;
    EXPECT_FLOAT_EQ(sounds.idleLevel(), 1.0f);
    EXPECT_FLOAT_EQ(sounds.movingLevel(), 0.0f);
    EXPECT_TRUE(sounds.NotMoving->isPlaying());
    EXPECT_FALSE(sounds.Moving->isPlaying());

    tank.isMoving = true;  // as while a step runs
    // Two frames are about 0.033 s, which must stay shorter than kEngineCrossfadeSeconds for both
    // loops to be caught sounding together.
    b->t().Frame();
    b->t().Frame();
    // Halfway through the fade both loops sound, neither at full level.
    EXPECT_TRUE(sounds.NotMoving->isPlaying() && sounds.Moving->isPlaying());
    EXPECT_GT(sounds.idleLevel(), 0.0f);
    EXPECT_LT(sounds.movingLevel(), 1.0f);
    b->t().Seconds(SoundManager::kEngineCrossfadeSeconds + 0.05);
    // The flag was set by hand with no real step behind it, so it is raised again right before the
    // last frame. The level is then read with the tank counted as moving, whatever the frames
    // between did to the flag.
    tank.isMoving = true;
    b->t().Frame();
    EXPECT_FLOAT_EQ(sounds.movingLevel(), 1.0f);
    // The loop that has faded out is stopped, not left running at volume 0. The other one's volume
    // is its level times kEngineVolume, so at level 1 it equals the constant.
    EXPECT_FALSE(sounds.NotMoving->isPlaying());
    EXPECT_NEAR(sounds.Moving->volume, SoundManager::kEngineVolume, 1e-6);

    b->match().PauseButton();
    b->t().Seconds(0.5);
    EXPECT_FALSE(sounds.NotMoving->isPlaying() || sounds.Moving->isPlaying());
}

TEST_F(BattleSound, StageStartShieldAndEnemyShotsAreHeard) {
    Start();
    b->UntilPlayer();
    EXPECT_EQ(PlaysOf("sounds/sfx/stage_start"), 1);
    EXPECT_GE(PlaysOf("sounds/sfx/shield_up"), 1) << "the spawn shield comes up silently";

    // No frame runs between clearing the records and counting, so a shield sound found here could
    // only come from this call.
    mixer().ClearRecords();
    b->player()->EnableShield();  // a shield already up is not announced again
    EXPECT_EQ(PlaysOf("sounds/sfx/shield_up"), 0);

    // An enemy's weapon: the duller enemy shot, never the player's.
    engine::GameObject* enemy =
        engine::Instantiate(std::string(KindOf(TankType::SmallTank).prefab), {5, 5, 0}, 0);
    ASSERT_NE(enemy, nullptr);
    b->t().Frame();
    auto* gun = enemy->GetComponentInChildren<WeaponController>();
    ASSERT_NE(gun, nullptr);
    // Cleared again after the enemy has had its first frame, so sounds of its arrival are not
    // counted. Fire follows at once, with no frame in which another tank could shoot and spoil the
    // counts.
    mixer().ClearRecords();
    gun->Fire();
    EXPECT_EQ(PlaysOf("sounds/sfx/shot_enemy"), 1);
    EXPECT_EQ(PlaysOf("sounds/sfx/shot_player"), 0);
}

TEST_F(BattleSound, EveryButtonClicksOnTheUiBusWhileSoundIsOn) {
    Start();
    mixer().ClearRecords();
    // Pause comes first because ResumeButton can be pressed only while it is shown. Two presses
    // give two clicks, both counted on the UI bus. The resume also brings the pause button back
    // for the silent press further down.
    ASSERT_TRUE(Press("PauseButton"));
    ASSERT_TRUE(Press("ResumeButton"));
    EXPECT_EQ(PlaysOf(ClickSound::kClip, AudioMixer::Bus::UI), 2);

    // The setting is changed in the profile directly, without the pause menu. The button must
    // still accept the press, just without a click.
    PlayerProfile::SoundFX(false);
    mixer().ClearRecords();
    ASSERT_TRUE(Press("PauseButton"));
    EXPECT_EQ(PlaysOf(ClickSound::kClip, AudioMixer::Bus::UI), 0);
}

// A sound shipped but loaded by no source is a sound nobody hears.
TEST_F(BattleSound, EveryShippedSoundIsPlayedBySomething) {
    Start();
    std::set<std::string> used{ClickSound::kClip, "sounds/music/menu"};  // the menu's own music
    // Passing true takes in sources on inactive objects as well, such as those of hidden screens.
    // A clip counts as used once a source holds it, whether or not it has sounded. The click clip
    // was put into the set by hand above.
    for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>(true))
        if (source->clip) used.insert(source->clip->path);
    const std::filesystem::path root = std::filesystem::path(VEXMOOR_SOURCE_DIR) / "resources";
    int shipped = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        ++shipped;
        // Turns the file's path into the form a clip's path has: relative to the resources folder,
        // without its extension and with forward slashes on every platform. The file
        // sounds/sfx/shot_enemy.wav becomes "sounds/sfx/shot_enemy".
        std::string path = std::filesystem::relative(entry.path(), root).replace_extension().generic_string();
        EXPECT_TRUE(used.contains(path)) << path << " is shipped but nothing plays it";
    }
    // Without this check, a folder holding no .wav files would pass, since the loop would have
    // nothing to complain about.
    EXPECT_GT(shipped, 0);
}

TEST(MixerBuses, GainsScaleWhatEachBusSounds) {
    engine::SilentMixer mixer;
    // The twelve-byte opening of a WAV file with no chunks after it. The test needs a clip the
    // mixer accepts, not one with samples.
    const std::vector<std::uint8_t> wav{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto clip = mixer.LoadClip("x.wav", wav);
    ASSERT_NE(clip, nullptr);
    const int effect = mixer.Play(clip, 0.5f, true, AudioMixer::Bus::Effects);
    const int ui = mixer.Play(clip, 1.0f, true, AudioMixer::Bus::UI);
    EXPECT_FLOAT_EQ(mixer.busGain(AudioMixer::Bus::Music), 1.0f);
    // Gains are set after both voices have started, so they must act on voices already playing.
    // The effect sounds at 0.5 × 0.5 = 0.25. The UI gain of 7 is held to 1, leaving that voice at
    // its own volume of 1.
    mixer.SetBusGain(AudioMixer::Bus::Effects, 0.5f);
    mixer.SetBusGain(AudioMixer::Bus::UI, 7.0f);  // clamped
    EXPECT_FLOAT_EQ(mixer.loudnessOf(effect), 0.25f);
    EXPECT_FLOAT_EQ(mixer.loudnessOf(ui), 1.0f);
    // The mute brings the loudness to 0 although the voice's volume and the bus gain have not been
    // touched.
    mixer.SetMasterMute(true);
    EXPECT_FLOAT_EQ(mixer.loudnessOf(effect), 0.0f);
}

}  // namespace
}  // namespace vexmoor
