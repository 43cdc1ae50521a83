// orvane-test: game-scripts
#include <gtest/gtest.h>

#include "PelkTestScene.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace UICameraTests {

using Pelk::UICamera;

class UICameraBasics : public PelkTestScene::Scene {};

TEST_F(UICameraBasics, OutsideProcessingTheStepStateReadsEmpty)
{
    EXPECT_EQ(UICamera::processingCamera, nullptr);
    EXPECT_EQ(UICamera::currentPointer, nullptr);
    EXPECT_EQ(UICamera::currentPointerId, -100);
    EXPECT_EQ(UICamera::activeKey, OrvaneEngine::KeyCode::None);
}

}  // namespace UICameraTests
