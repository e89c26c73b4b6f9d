// Sources, voices and the global audio pause.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Plays a one-second clip through an AudioSource and follows the voice this starts in the audio
// system. The source holds the settings, and a frame has to run before its voice takes up a change
// to them. Disabling or destroying the source ends the voice.
class AudioTest : public testing_support::EngineTest {
protected:
    AudioTest() {
        clip.lengthSeconds = 1.0f;
        object = &world().createObject("Speaker");
        source = &object->addComponent<AudioSource>();
        source->clip = &clip;
    }
    // The source counts its use of the clip until it goes: the engine ends before the clip.
    ~AudioTest() override {
        // These members belong to the base class, which is torn down after this class's own clip,
        // so they are reset here by hand.
        logs_.reset();
        engine_.reset();
    }
    // Looked up afresh for each check, since the voice may have ended; null when nothing plays.
    const Voice* voice() {
        const auto& v = eng().audio().voices();
        return v.empty() ? nullptr : &v.front();
    }
    AudioClip clip{"test/tone"};
    SceneObject* object;
    AudioSource* source;
};

TEST_F(AudioTest, PlaysInRealTimeAndHoldsWhilePaused) {
    source->play();
    EXPECT_TRUE(source->isPlaying());
    ASSERT_EQ(eng().audio().playLog().size(), 1u);
    EXPECT_EQ(eng().audio().playLog()[0].object, "Speaker");
    eng().time().timeScale = 0.0;  // the time scale does not hold sounds
    eng().runFor(0.5);
    eng().audio().setPaused(true);
    eng().runFor(2.0);
    EXPECT_TRUE(source->isPlaying()) << "the global pause holds the voice in place";
    EXPECT_NEAR(source->time(), 0.5, 0.02);
    eng().audio().setPaused(false);
    // 0.5 + 0.6 = 1.1 seconds played, past the clip's one second; the two paused seconds do not
    // count.
    eng().runFor(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VoicesTakeUpSourceChangesAndEndWithTheirSource) {
    source->loop = true;
    source->play();
    source->volume = 0.25f;
    source->pitch = 2.0f;
    eng().runFrame();
    ASSERT_NE(voice(), nullptr);
    EXPECT_FLOAT_EQ(voice()->volume, 0.25f);
    EXPECT_FLOAT_EQ(voice()->pitch, 2.0f);
    source->mute = true;
    eng().runFrame();
    EXPECT_FLOAT_EQ(voice()->volume, 0.0f);
    eng().runFor(3.0);
    EXPECT_TRUE(source->isPlaying()) << "looping";
    object->setActive(false);
    EXPECT_FALSE(source->isPlaying()) << "a disabled source stops";
    object->setActive(true);
    source->play();
    world().destroy(*object);
    eng().runFrames(2);
    EXPECT_EQ(voice(), nullptr) << "a destroyed source's voice ends";
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    SceneObject& o = world().createObject("Music");
    // Switched off first so that the clip and playOnAwake are set before the source is enabled.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = &clip;
    s.playOnAwake = true;
    EXPECT_FALSE(s.isPlaying());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
