// orvane-test: game-scripts
// The foundations under a controller: a category's volume set on the
// category itself reaches the sources of the playing objects of that category
// and of its child categories; the registry lists the live audio objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AudioToolkit/ControllerSceneSupport.h"

namespace ToolkitSceneTests {

using namespace ControllerSceneSupport;

// Runs the toolkit's shared parts under a real controller. One test changes a parent category's
// volume and compares the sources of playing objects before and after; the other follows audio
// objects through play, return to the pool and reuse, and watches the registry's count. Both let a
// frame pass after creating the controller and before playing.
class ToolkitScene : public ControllerScene {};

TEST_F(ToolkitScene, SettingACategoryVolumeReappliesItToItsPlayingObjects)
{
    SoundCategory* parent = Category("Ambience", {Item("Hum")});
    SoundCategory* child = Category("Wind", {Item("Gust")});
    // The parent is given by name only, so it can be found only because both categories are handed
    // to the same controller.
    child->parentName = Text("Ambience");
    SoundCategory* other = Category("Effects", {Item("Click")});
    Controller({parent, child, other});
    Frame(0.5);
    AudioObject* hum = AudioController::Play(Text("Hum"));
    AudioObject* gust = AudioController::Play(Text("Gust"));
    AudioObject* click = AudioController::Play(Text("Click"));
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(gust, nullptr);
    ASSERT_NE(click, nullptr);
    Frame(0.1);
    const float humBefore = hum->primarySource->get_volume();
    const float gustBefore = gust->primarySource->get_volume();
    const float clickBefore = click->primarySource->get_volume();
    // With a silent source the scaled comparison would hold for any factor.
    ASSERT_GT(humBefore, 0.0f);

    parent->SetVolume(0.5f);
    // About 0.33: sources get the volume raised to the power 1.6, while the total volume checked
    // at the end stays at the plain 0.5.
    const float factor = std::pow(0.5f, 1.6f);
    EXPECT_NEAR(hum->primarySource->get_volume(), humBefore * factor, 1e-4f);
    EXPECT_NEAR(gust->primarySource->get_volume(), gustBefore * factor, 1e-4f) << "a child category follows";
    // Effects is no relative of Ambience, so its source must keep its volume.
    EXPECT_NEAR(click->primarySource->get_volume(), clickBefore, 1e-6f);
    EXPECT_NEAR(child->GetTotalVolume(), 0.5f, 1e-6f);
}

TEST_F(ToolkitScene, TheRegistryListsTheLiveAudioObjects)
{
    Controller({Category("Effects", {Item("Click"), Item("Chime")})});
    Frame(0.5);
    // The checks compare with this count and not with fixed numbers, so audio objects that are
    // already registered don't matter.
    const int32_t before = AudioToolkit::ComponentRegistry::Count<AudioObject>();
    AudioObject* click = AudioController::Play(Text("Click"));
    AudioObject* chime = AudioController::Play(Text("Chime"));
    ASSERT_NE(click, nullptr);
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<AudioObject>(), before + 2);
    Array<AudioObject*>* all = AudioToolkit::ComponentRegistry::GetAll<AudioObject>();
    std::vector<AudioObject*> listed;
    for (int32_t i = 0; i < all->Count(); ++i)
        listed.push_back((*all)[static_cast<uintptr_t>(i)]);
    EXPECT_NE(std::find(listed.begin(), listed.end(), click), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), chime), listed.end());

    click->ReturnToPool();
    // No frame has run since the return, so a parked object must leave the registry at once,
    // although it isn't destroyed.
    EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<AudioObject>(), before + 1);
    Frame(0.2);
    AudioObject* again = AudioController::Play(Text("Click"));
    // The same object has to come back, or the last check would only show a new one registering.
    // Reuse must register it again, and just once.
    ASSERT_EQ(again, click) << "the parked object is reused";
    EXPECT_EQ(AudioToolkit::ComponentRegistry::Count<AudioObject>(), before + 2) << "registered once again";
}

}  // namespace ToolkitSceneTests
