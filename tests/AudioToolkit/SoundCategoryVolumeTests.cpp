// orvane-test: game-scripts
// A category's volume set on the category itself reaches the sources of the
// playing objects of that category and of its child categories.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioToolkit/ControllerSceneSupport.h"

namespace SoundCategoryVolumeTests {

using namespace ControllerSceneSupport;

// Plays one item from each of three categories through the controller, then changes one category's
// volume and compares the source volumes before and after. Wind is linked under Ambience by name
// and Effects stands apart, so a single change shows both what it reaches and what it leaves
// alone.
class CategoryVolumeScene : public ControllerScene {};

TEST_F(CategoryVolumeScene, SettingACategoryVolumeReappliesItToItsPlayingObjects)
{
    SoundCategory* parent = Category("Ambience", {Item("Hum")});
    SoundCategory* child = Category("Wind", {Item("Gust")});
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
    // Against a volume of 0 the scaled comparison below would hold for any factor.
    ASSERT_GT(humBefore, 0.0f);

    // No frame runs between this call and the readings, so the sources must change at once.
    parent->SetVolume(0.5f);
    // The source level follows the volume to the power 1.6: 0.5 gives about 0.33.
    const float factor = std::pow(0.5f, 1.6f);
    EXPECT_NEAR(hum->primarySource->get_volume(), humBefore * factor, 1e-4f);
    EXPECT_NEAR(gust->primarySource->get_volume(), gustBefore * factor, 1e-4f) << "a child category follows";
    EXPECT_NEAR(click->primarySource->get_volume(), clickBefore, 1e-6f);
    // The total stays linear: 0.5, not 0.33.
    EXPECT_NEAR(child->GetTotalVolume(), 0.5f, 1e-6f);
}

}  // namespace SoundCategoryVolumeTests
