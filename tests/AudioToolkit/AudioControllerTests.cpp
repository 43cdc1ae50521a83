// orvane-test: game-scripts
// The audio controller in a scene: its clock, the play pipeline's guards and
// volume rules, operations by item and category, run-time edits of the
// designer data, and what it does with bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioToolkit/ControllerSceneSupport.h"
#include "Scripts/EngineApi/AudioSettings.h"
#include "Scripts/EngineApi/Time.h"

namespace AudioControllerTests {

using namespace ControllerSceneSupport;

// Adds to the shared controller scene one helper that runs the clock scenario from a chosen first
// reading, so that the same steps can be checked from a positive and a negative start.
class AudioControllerScene : public ControllerScene {
protected:
    void ExpectClockSteps(double start);
};

// The clock advances by the wall clock's steps; the first reading, a step
// back and one beyond the engine's maximum delta + 0.01 s do not move it.
// Readings start at a negative time too: the wall clock was set back before
// the launch, and later readings are not first readings again.
TEST_F(AudioControllerScene, TheClockSkipsJumpsAndStepsBack)
{
    for (double start : {100.0, -5000.0})
    {
        SCOPED_TRACE(start);
        // A negative delta makes the next AdvanceClock count as a first reading. Without it the
        // second start would be judged as a step back from where the first run ended, and the time
        // summed up in that run would still stand instead of 0.
        AudioController::s_RealDeltaTime = -1.0;
        ExpectClockSteps(start);
    }
}

// Takes start as the first reading, which must leave time and delta at 0, then feeds one reading
// per case and checks both the delta of that step and the running sum. The caller has to put the
// clock into its state before a first reading.
void AudioControllerScene::ExpectClockSteps(double start)
{
    // Computed from the engine's setting rather than written as a number, so the two cases 0.001 s
    // either side of it stay on their sides if the maximum delta changes.
    const double limit = OE::Time::get_maximumDeltaTime() + 0.01;
    AudioController::AdvanceClock(start);
    EXPECT_EQ(AudioController::get_realTime(), 0.0);
    EXPECT_EQ(AudioController::get_realDeltaTime(), 0.0);
    // Steps add up to readings: from 100.0 the first is 100.02. A step that does not move the
    // clock still becomes the base of the next one: after the step of -0.5 the last case advances
    // by its full 0.03, which it could not if the delta were taken from the last accepted reading.
    const struct {
        double step;
        double advance;
    } cases[] = {{0.02, 0.02}, {limit - 0.001, limit - 0.001}, {limit + 0.001, 0.0}, {-0.5, 0.0}, {0.03, 0.03}};
    double now = start;
    double expected = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        now += c.step;
        AudioController::AdvanceClock(now);
        expected += c.advance;
        // The readings are sums of a large start and small steps, so a difference of two is not
        // exact; near 5000 a double resolves about 1e-12, well inside this tolerance.
        EXPECT_NEAR(AudioController::get_realDeltaTime(), c.advance, 1e-9);
        EXPECT_NEAR(AudioController::get_realTime(), expected, 1e-9);
    }
}

TEST_F(AudioControllerScene, AnItemPlaysOnceWithinItsReplayIntervalButAScheduledPlayIsNeverRefused)
{
    // One item is enough, since the interval is kept per item: the play after 0.05 s is refused,
    // and the one 0.1 s later is accepted although a scheduled play came between them.
    Controller({Category("Effects", {Item("Beep")})});
    Frames(0.5);
    EXPECT_NE(AudioController::Play(Text("Beep")), nullptr);
    Frames(0.05);
    EXPECT_EQ(AudioController::Play(Text("Beep")), nullptr);
    // Asked for at the same moment at which the plain play was just refused, so only the
    // scheduling can make the difference.
    EXPECT_NE(AudioController::PlayScheduled(Text("Beep"), OE::AudioSettings::get_dspTime() + 1.0, {}, nullptr),
              nullptr);
    Frames(0.1);
    EXPECT_NE(AudioController::Play(Text("Beep")), nullptr);
    // The first play, the scheduled one and the last; the refused play left no object behind.
    EXPECT_EQ(Count("Beep"), 3);
}

TEST_F(AudioControllerScene, AtItsLimitTheOldestCopyFadesOutAndBeyondItStopsAtOnce)
{
    SoundItem* item = Item("Beep");
    // With two copies playing, the third play has to make room for itself. It is not refused: the
    // oldest copy gives way.
    item->maxConcurrent = 2;
    Controller({Category("Effects", {item})});
    Frames(0.5);
    AudioObject* first = AudioController::Play(Text("Beep"));
    // The waits between plays outlast the item's replay interval, so the limit alone decides what
    // happens to the copies.
    Frames(0.2);
    AudioObject* second = AudioController::Play(Text("Beep"));
    Frames(0.2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    AudioObject* third = AudioController::Play(Text("Beep"));
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(first->get_isFadingOutOrScheduled());
    // The oldest copy is not cut off but gets a fade of 0.2 s, while the second, younger copy is
    // left alone.
    EXPECT_FLOAT_EQ(first->primaryFader->fadeOutLength, 0.2f);
    EXPECT_FALSE(second->get_isFadingOutOrScheduled());

}

TEST_F(AudioControllerScene, ThreeCopiesOverALimitOfTwoLoseTheOldestAtOnce)
{
    SoundItem* item = Item("Beep");
    Controller({Category("Effects", {item})});
    Frames(0.5);
    AudioObject* oldest = AudioController::Play(Text("Beep"));
    Frames(0.2);
    AudioController::Play(Text("Beep"));
    Frames(0.2);
    AudioController::Play(Text("Beep"));
    Frames(0.2);
    ASSERT_EQ(Count("Beep"), 3);
    // The limit is set only once three copies play, because with it in place from the start the
    // count would be held down by each play. The fourth play thus finds 3 copies against a limit
    // of 2, one more than the case that ends in a fade.
    item->maxConcurrent = 2;
    ASSERT_NE(AudioController::Play(Text("Beep")), nullptr);
    EXPECT_FALSE(oldest->IsPlaying());
    // Tells a stop at once from a fade-out: a fading copy would still report the fade here.
    EXPECT_FALSE(oldest->get_isFadingOutOrScheduled());
}

TEST_F(AudioControllerScene, TheGainFollowsTheVolumeRulesAndTheEffectsMuteSparesMusic)
{
    // Half the item volume makes the curve visible; at 1.0, as for the song, any power gives 1.0
    // again.
    SoundItem* half = Item("Half");
    half->volume = 0.5f;
    Controller({Category("Effects", {half}), Category("Music", {Item("Song")})});
    Frames(0.5);
    AudioObject* effect = AudioController::Play(Text("Half"));
    AudioObject* music = AudioController::StartMusic(Text("Song"));
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    // Volumes are multiplied and the product is raised to the power 1.6 before it reaches the
    // source: 0.5 ^ 1.6 = 0.3299.
    EXPECT_NEAR(effect->primarySource->get_volume(), 0.3299f, 1e-4f);
    EXPECT_NEAR(music->primarySource->get_volume(), 1.0f, 1e-6f);
    AudioController::SetEffectsMuted(true);
    EXPECT_TRUE(AudioController::AreEffectsMuted());
    // No frame runs between the call and this check, so muting has to reach sounds that already
    // play within the call itself. The same holds for the master volume below.
    EXPECT_EQ(effect->primarySource->get_volume(), 0.0f);
    EXPECT_NEAR(music->primarySource->get_volume(), 1.0f, 1e-6f);
    AudioController::SetEffectsMuted(false);
    AudioController::SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioController::GetMasterVolume(), 0.5f);
    // Item volume 0.5 times master volume 0.5 is 0.25, and 0.25 ^ 1.6 is about 0.109. A master
    // volume applied after the curve as a plain factor would give 0.165.
    EXPECT_NEAR(effect->primarySource->get_volume(), std::pow(0.25f, 1.6f), 1e-5f);
}

TEST_F(AudioControllerScene, AVariantsSemitonesSetThePitch)
{
    // The pitch is 2 ^ (semitones / 12): an octave up doubles it, an octave down halves it, and 7
    // semitones give 2 ^ (7 / 12) = 1.4983.
    const struct {
        float semitones;
        float pitch;
    } cases[] = {{12.0f, 2.0f}, {-12.0f, 0.5f}, {0.0f, 1.0f}, {7.0f, 1.4983071f}};
    std::vector<SoundItem*> items;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Each case gets an item of its own, so the plays in the second loop can follow one
        // another without a wait and none is refused for its replay interval.
        items.push_back(Item("Pitched" + std::to_string(i)));
        (*items.back()->variants)[0]->pitchSemitones = cases[i].semitones;
    }
    Controller({Category("Effects", items)});
    Frames(0.5);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].semitones);
        AudioObject* object = AudioController::Play(Text("Pitched" + std::to_string(i)));
        ASSERT_NE(object, nullptr);
        EXPECT_NEAR(object->primarySource->get_pitch(), cases[i].pitch, 1e-5f);
    }
}

// The first category of the name in each controller changes; a second one
// of that name in the same controller does not.
TEST_F(AudioControllerScene, ACategoryVolumeChangesTheFirstMatchInEachController)
{
    SoundCategory* first = Category("Effects", {Item("A")});
    SoundCategory* second = Category("Effects", {Item("B")});
    SoundCategory* lent = Category("Effects", {Item("C")});
    Controller({first, second});
    // The callback changes the controller before the scene uses it; as a secondary one it adds its
    // categories to the lookups without replacing the first controller.
    Controller({lent}, [](AudioController* c) { c->isSecondary = true; }, "Secondary");
    Frames(0.5);
    AudioObject* c = AudioController::Play(Text("C"));
    ASSERT_NE(c, nullptr);
    AudioController::SetCategoryVolume(Text("Effects"), 0.5f);
    EXPECT_FLOAT_EQ(first->volume, 0.5f);
    EXPECT_FLOAT_EQ(second->volume, 1.0f);
    EXPECT_FLOAT_EQ(lent->volume, 0.5f);
    // The sound was already playing in the secondary controller's category, so the new volume must
    // reach it at once: 0.5 ^ 1.6 = 0.3299.
    EXPECT_NEAR(c->primarySource->get_volume(), 0.3299f, 1e-4f);
    EXPECT_FLOAT_EQ(AudioController::GetCategoryVolume(Text("Effects")), 0.5f);
}

TEST_F(AudioControllerScene, ItemsAddedAndDeletedAtRunTimeAreFoundAndGoneAtOnce)
{
    Controller({Category("Effects", {Item("Beep")})});
    Frames(0.5);
    ASSERT_TRUE(AudioController::HasItem(Text("Beep")));
    // Deleting reports whether there was something to delete: true for the first call, false for
    // the repeated one. The lookups between them see the change without a frame in between.
    EXPECT_TRUE(AudioController::DeleteItem(Text("Beep")));
    EXPECT_FALSE(AudioController::HasItem(Text("Beep")));
    EXPECT_FALSE(AudioController::DeleteItem(Text("Beep")));

    SoundCategory* custom = AudioController::CreateCategory(Text("Custom"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(AudioController::FindCategory(Text("Custom")), custom);
    SoundItem* item = AudioController::AddItem(custom, clip, Text("Mine"));
    EXPECT_EQ(AudioController::FindItem(Text("Mine")), item);
    EXPECT_NE(AudioController::Play(Text("Mine")), nullptr);
    // The items of a category go with it: "Mine" was added to this category only and can no longer
    // be found afterwards.
    AudioController::DeleteCategory(Text("Custom"));
    EXPECT_FALSE(AudioController::HasItem(Text("Mine")));
    EXPECT_EQ(AudioController::FindCategory(Text("Custom")), nullptr);
}

TEST_F(AudioControllerScene, StoppingByIdCategoryAndAllReachesOnlyThoseObjects)
{
    SoundCategory* effects = Category("Effects", {Item("A"), Item("B")});
    SoundCategory* engines = Category("Engines", {Item("C")});
    // Makes "Engines" a child of "Effects" by name, so operations on "Effects" must reach C as
    // well, while D in "Ui" must stay untouched.
    engines->parentName = Text("Effects");
    Controller({effects, engines, Category("Ui", {Item("D")})});
    Frames(0.5);
    for (const char* id : {"A", "B", "C", "D"})
        ASSERT_NE(AudioController::Play(Text(id)), nullptr) << id;
    // A and B directly and C through the parent name; D is not counted.
    EXPECT_EQ(AudioController::ListActiveObjectsInCategory(Text("Effects"))->Count(), 3);
    // A fade of 0 ends the sound within the call, so the next line may already expect it gone. B,
    // C and D go on.
    EXPECT_TRUE(AudioController::Stop(Text("A"), 0.0f));
    EXPECT_FALSE(AudioController::IsPlaying(Text("A")));
    EXPECT_TRUE(AudioController::IsPlaying(Text("B")));
    AudioController::PauseCategory(Text("Effects"), 0.0f);
    // B and C are paused and only D still plays. The argument decides whether paused objects are
    // listed too, which makes it 1 here and 3 below.
    EXPECT_EQ(AudioController::ListActiveObjects(false)->Count(), 1);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 3);
    AudioController::ResumeCategory(Text("Effects"), 0.0f);
    EXPECT_EQ(AudioController::ListActiveObjects(false)->Count(), 3);
    AudioController::StopAll(0.0f);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 0);
}

// Bad input: each case warns or fails as described, plays nothing and
// raises nothing out of the controller.
TEST_F(AudioControllerScene, BadInputWarnsAndPlaysNothing)
{
    SoundItem* first = Item("Twice");
    SoundItem* second = Item("Twice");
    // Has to exist before the controller is set up, since the message about the doubled name is
    // logged during that set-up.
    LogRecorder log;
    Controller({Category("Effects", {first, second, Item("Beep")})});
    EXPECT_EQ(LoggedWith("\"Twice\" is used by more than one item"), 1u);
    // Of two items with one name the first in the category wins; the second stays unreachable by
    // name.
    EXPECT_EQ(AudioController::FindItem(Text("Twice")), first);
    Frames(0.5);

    EXPECT_EQ(AudioController::Play(Text("Nowhere")), nullptr);
    EXPECT_EQ(LoggedWith("\"Nowhere\" not found"), 1u);
    EXPECT_FALSE(AudioController::Stop(Text("Elsewhere")));
    EXPECT_EQ(LoggedWith("\"Elsewhere\" not found"), 1u);
    EXPECT_EQ(AudioController::Play(nullptr), nullptr);
    EXPECT_EQ(AudioController::GetCategoryVolume(Text("None")), 0.0f);
    EXPECT_EQ(LoggedWith("category not found: None"), 1u);
    AudioController::DeleteCategory(Text("None"));
    // The count runs over everything recorded so far, so this is the message from the volume query
    // plus the one from the deletion.
    EXPECT_EQ(LoggedWith("category not found: None"), 2u);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 0);

    // The listener goes last, because from here on even the valid "Beep" cannot play, and the
    // checks above would no longer show their own causes.
    OE::Object::DestroyImmediate(listener);
    EXPECT_EQ(AudioController::Play(Text("Beep")), nullptr);
    EXPECT_EQ(LoggedWith("No audio listener"), 1u);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 0);
}

TEST_F(AudioControllerScene, ATemplateWithoutAudioObjectOrWithoutTemplateIsAnErrorAtSetUp)
{
    LogRecorder log;
    Controller({}, [](AudioController* c) { c->objectTemplate = nullptr; }, "Bare");
    EXPECT_EQ(LoggedWith("has no audio object template"), 1u);
    // A controller without a template still registers as the instance, so it has to go before the
    // next one is set up as the primary.
    OE::Object::DestroyImmediate(AudioController::get_Instance()->get_gameObject());

    OE::GameObject* plain = OE::GameObject::New(Text("PlainTemplate"));
    // The template gets a source and a pool component, so that the AudioObject is the only thing
    // it lacks.
    Add<OE::AudioSource>(plain);
    Add<AudioToolkit::PoolableObject>(plain);
    Controller({Category("Effects", {Item("Beep")})}, [&](AudioController* c) { c->objectTemplate = plain; });
    EXPECT_EQ(LoggedWith("PlainTemplate has no AudioObject"), 1u);
    Frames(0.5);
    EXPECT_EQ(AudioController::Play(Text("Beep")), nullptr);
}

TEST_F(AudioControllerScene, ATemplateWithoutPoolableObjectWarnsAndPlaysUnpooled)
{
    // Removes the pool component from the template, not from a copy: what is played afterwards is
    // made from the template and lacks it too.
    OE::Object::DestroyImmediate(poolable);
    LogRecorder log;
    Controller({Category("Effects", {Item("Beep")})});
    EXPECT_EQ(LoggedWith("has no PoolableObject"), 1u);
    Frames(0.5);
    AudioObject* object = AudioController::Play(Text("Beep"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->get_gameObject()->GetComponent<AudioToolkit::PoolableObject>(), nullptr);
    EXPECT_TRUE(object->IsPlaying());
}

// A secondary controller lends its items while it lives.
TEST_F(AudioControllerScene, ASecondaryControllersItemsComeAndGoWithIt)
{
    AudioController* primary = Controller({Category("Effects", {Item("A")})});
    AudioController* secondary =
        Controller({Category("Level", {Item("B")})}, [](AudioController* c) { c->isSecondary = true; }, "Level");
    // Setting up the secondary controller must not take the instance over from the primary.
    EXPECT_EQ(AudioController::get_Instance(), primary);
    EXPECT_TRUE(AudioController::HasItem(Text("B")));
    OE::Object::DestroyImmediate(secondary->get_gameObject());
    EXPECT_FALSE(AudioController::HasItem(Text("B")));
    EXPECT_TRUE(AudioController::HasItem(Text("A")));
}

// Variants that refer to other items play those; a reference back to an
// item being played, or one without an ID, warns and plays nothing.
TEST_F(AudioControllerScene, ReferenceVariantsPlayTheirItemsAndACycleEnds)
{
    // Turns a one-variant item into a reference: its variant loses the clip and names another
    // item, or none when the target is null.
    auto refer = [&](const std::string& id, const char* to) {
        SoundItem* item = Item(id);
        SoundVariant* variant = (*item->variants)[0];
        variant->kind = SoundVariant::kItemReference;
        variant->clip = nullptr;
        variant->itemReference = to == nullptr ? nullptr : Text(to);
        // Without an interval a refusal can come only from the check for cycles, not from "Ping"
        // having been played a moment ago.
        item->minReplayInterval = 0.0f;
        return item;
    };
    Controller({Category("Effects", {Item("Beep"), refer("Alias", "Beep"), refer("Ping", "Pong"),
                                      refer("Pong", "Ping"), refer("Nothing", nullptr)})});
    Frames(0.5);
    LogRecorder log;
    AudioObject* alias = AudioController::Play(Text("Alias"));
    ASSERT_NE(alias, nullptr);
    // The object carries the ID that was asked for, not that of the item whose clip it plays.
    EXPECT_EQ(ScriptString::ToUtf8(alias->soundId), "Alias");
    // "Ping" leads to "Pong" and that back to "Ping", which is still being played; the chain ends
    // there and the message names "Ping".
    EXPECT_EQ(AudioController::Play(Text("Ping")), nullptr);
    EXPECT_EQ(LoggedWith("\"Ping\" refers back to itself"), 1u);
    EXPECT_EQ(AudioController::Play(Text("Nothing")), nullptr);
    EXPECT_EQ(LoggedWith("\"Nothing\" has a variant that refers to no item"), 1u);
    EXPECT_EQ(AudioController::ListActiveObjects(true)->Count(), 1);
}

TEST_F(AudioControllerScene, SoundsOnAnObjectAreDetachedAndAnItemsRangeIsItsOrItsTemplates)
{
    SoundItem* near = Item("Near");
    near->overrideDistances = true;
    near->distanceMin = 2.0f;
    near->distanceMax = 40.0f;
    Controller({Category("Effects", {Item("Beep"), near})});
    Frames(0.5);
    OE::GameObject* car = OE::GameObject::New(Text("Car"));
    car->get_transform()->set_position({3, 0, 0});
    // Played on a transform, the sound becomes its child and takes its position, so x is 3 without
    // being set on the sound.
    AudioObject* horn = AudioController::Play(Text("Beep"), car->get_transform());
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->get_transform()->get_parent(), car->get_transform());
    EXPECT_FLOAT_EQ(horn->get_transform()->get_position().x, 3.0f);
    AudioController::DetachSounds(car);
    EXPECT_EQ(horn->get_transform()->get_parent(), nullptr);

    AudioObject* close = AudioController::Play(Text("Near"));
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->primarySource->get_maxDistance(), 40.0f);
    EXPECT_FLOAT_EQ(close->primarySource->get_minDistance(), 2.0f);
    EXPECT_FLOAT_EQ(AudioController::ItemRange(Text("Near")), 40.0f);
    // "Beep" does not override its distances, so the range comes from the audio source on the
    // template.
    EXPECT_FLOAT_EQ(AudioController::ItemRange(Text("Beep")),
                    prefab->GetComponent<OE::AudioSource>()->get_maxDistance());
}

// A sound played when another finishes is scheduled at that one's end plus
// the extra delay, on the audio clock.
TEST_F(AudioControllerScene, PlayWhenFinishedSchedulesAtTheEndOfThePlayingSound)
{
    Controller({Category("Effects", {Item("First"), Item("Next")})});
    Frames(0.5);
    AudioObject* first = AudioController::Play(Text("First"));
    ASSERT_NE(first, nullptr);
    const double now = OE::AudioSettings::get_dspTime();
    AudioObject* next = AudioController::PlayWhenFinished(Text("Next"), first, 0.25);
    ASSERT_NE(next, nullptr);
    // The remaining time is read a little after the sound was scheduled, and the audio clock may
    // move on meanwhile; 0.02 s allows for that.
    EXPECT_NEAR(next->scheduledDspTime, now + first->get_remainingTime() + 0.25, 0.02);
    EXPECT_EQ(AudioController::PlayWhenFinished(Text("Next"), nullptr), nullptr);
}

// Without a controller the static operations answer nothing and raise
// nothing: plays and music warn, queries answer false, null or 0.
TEST_F(AudioControllerScene, WithoutAControllerNothingPlaysAndNothingIsRaised)
{
    LogRecorder log;
    EXPECT_EQ(AudioController::Play(Text("Beep")), nullptr);
    EXPECT_EQ(AudioController::StartMusic(Text("Song")), nullptr);
    EXPECT_FALSE(AudioController::Stop(Text("Beep")));
    EXPECT_FALSE(AudioController::IsPlaying(Text("Beep")));
    EXPECT_FALSE(AudioController::HasItem(Text("Beep")));
    EXPECT_EQ(AudioController::GetMasterVolume(), 0.0f);
    AudioController::StopAll();
    AudioController::SetCategoryVolume(Text("Effects"), 0.5f);
    EXPECT_EQ(AudioController::StartPlaylist(), nullptr);
    // A lower bound, because only the play and the music start are bound to warn; other calls may
    // add the same message.
    EXPECT_GE(LoggedWith("No audio controller in the scene"), 2u);
}

}  // namespace AudioControllerTests
