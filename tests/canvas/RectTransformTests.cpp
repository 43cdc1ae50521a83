/*
 * Checks how a RectTransform turns anchors, pivot, anchored position and size delta into a rect
 * and a local position, when it tells components that the rect changed or went away, and how its
 * fields are stored and read. Recording components write each message to a shared event log, which
 * the tests compare as a list, so the order of messages counts. The fixture's makers empty that
 * log before returning, so a test sees only what it causes itself, and tests that do more setup
 * empty it again. The storage tests patch the last bytes of a written object, so they depend on
 * the order of the fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"
#include "canvas/RectTransformTestSupport.h"

namespace {

// The recording component logs "<message> <game object>" for the two
// messages of rect transforms.
void RecordMessage(Object* receiver, int32_t messageIndex, MessagePayload&)
{
    // Anything but the removed message is labelled "dimensions", so a third message registered
    // with this handler would need a label of its own.
    const char* message = messageIndex == kOnRectTransformRemoved.index ? "removed" : "dimensions";
    EventLog().push_back(std::string(message) + " " +
                         static_cast<Component*>(receiver)->GetGameObject().GetName());
}

// The fixture hands this to StartSceneRuntime as a callback. A message without a registration here
// leaves no trace in the log, and tests expecting an empty log would then pass without proving
// anything.
void RegisterRecorders()
{
    RegisterMessageHandler(RecordingComponent::kClassID, kOnRectTransformDimensionsChange, &RecordMessage, 0);
    RegisterMessageHandler(RecordingComponent::kClassID, kOnRectTransformRemoved, &RecordMessage, 0);
}

// Compares each number within a few units in the last place, as EXPECT_FLOAT_EQ does, so small
// rounding in the layout arithmetic does not fail a test.
void ExpectRect(const Rectf& got, const Rectf& want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

class RectTransformTest : public testing::Test {
protected:
    RectTransformTest()
    {
        StartSceneRuntime(&RegisterRecorders);
        EventLog().clear();
    }

    // A rect transform with a recording component (unless asked not to).
    RectTransform* Make(const char* name, Transform* parent = nullptr, bool withRecorder = true)
    {
        // Building and activating the object may already send messages, so the log is emptied
        // before the test gets the rect.
        RectTransform* rect = MakeRectTransformObject(name, parent, withRecorder);
        EventLog().clear();
        return rect;
    }

    // A root 100 x 50 rect centred on its origin: rect (-50, -25, 100, 50).
    RectTransform* MakeParent()
    {
        RectTransform* parent = Make("parent");
        // Only the size is set. The pivot stays at its reset value in the middle, which puts the
        // low corner at -100 / 2 and -50 / 2.
        parent->SetSizeDelta(Vector2f(100, 50));
        EventLog().clear();
        return parent;
    }
};

}  // namespace

TEST_F(RectTransformTest, LaysOutInTheParentRectOrAgainstAZeroRect)
{
    RectTransform* parent = MakeParent();
    ExpectRect(parent->GetRect(), Rectf(-50, -25, 100, 50));

    // With anchors on opposite corners of the parent, the size is the parent's size plus the size
    // delta, so a delta of zero gives the parent's rect.
    RectTransform* stretched = Make("stretched", parent);
    stretched->SetAnchorMin(Vector2f(0, 0));
    stretched->SetAnchorMax(Vector2f(1, 1));
    stretched->SetSizeDelta(Vector2f(0, 0));
    ExpectRect(stretched->GetRect(), Rectf(-50, -25, 100, 50));
    EXPECT_EQ(stretched->GetLocalPosition(), Vector3f(0, 0, 0));

    // Without a rect-transform parent (none, or a plain transform) the parent
    // rect is zero: the parent-space rect is (D - S·V, S), the pivot sits on D.
    GameObject* plainParent = MakeGameObject("plain", false);
    // With D = (10, 20), S = (40, 30) and V = (0.25, 1), S·V is (10, 30). The parent-space rect
    // starts at D - S·V = (0, -10), while the local rect is measured from the pivot and starts at
    // -S·V = (-10, -30).
    for (Transform* above : {static_cast<Transform*>(nullptr), plainParent->GetTransform()}) {
        RectTransform* loose = Make("loose", above);
        loose->SetAnchoredPosition(Vector2f(10, 20));
        loose->SetSizeDelta(Vector2f(40, 30));
        loose->SetPivot(Vector2f(0.25f, 1));
        ExpectRect(loose->CalculateParentSpaceRect(), Rectf(0, -10, 40, 30));
        ExpectRect(loose->GetRect(), Rectf(-10, -30, 40, 30));
        EXPECT_EQ(loose->GetLocalPosition(), Vector3f(10, 20, 0));
    }
}

TEST_F(RectTransformTest, SettersSkipValuesWithinTheTolerance)
{
    struct Case {
        Vector2f stored, next;
        bool equal;
    };
    // The tolerance grows with the size of the values: near zero 1e-3 is already a change, while
    // at 100000 a step of 0.05 is not. Floats there are about 0.008 apart, so that step is a real
    // difference and not lost in rounding.
    const Case cases[] = {
        {{0, 0}, {7e-5f, -7e-5f}, true},
        {{0, 0}, {1e-3f, 0}, false},
        {{100000, 5}, {100000.05f, 5}, true},
        {{100000, 5}, {100000.2f, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreLayoutValuesEqual(c.stored, c.next), c.equal) << c.next.x;

    RectTransform* rect = Make("rect");
    // The rect is read and the flag cleared first, so that GetHasChanged answers for the setter
    // below alone.
    rect->GetRect();
    rect->SetHasChanged(false);
    rect->SetAnchoredPosition(Vector2f(7e-5f, 0));
    // A skipped value is not stored at all, so the old zero stays exactly as it was.
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_FALSE(rect->GetHasChanged());
    // A change in one component stores both.
    rect->SetAnchoredPosition(Vector2f(1e-3f, 5e-5f));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(1e-3f, 5e-5f));
    EXPECT_TRUE(rect->GetHasChanged());
    // Even the stored change sends nothing, because moving the anchored position leaves the rect
    // itself alone.
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(RectTransformTest, OnlyAChangedRectSendsTheDimensionsMessage)
{
    RectTransform* rect = Make("rect");
    rect->GetRect();
    rect->SetAnchoredPosition(Vector2f(3, 4));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(3, 4, 0));
    EXPECT_TRUE(EventLog().empty());

    // The size stays 100 x 100, but the rect is measured from the pivot, so it moves from (-50,
    // -50) to (0, 0). That counts as a changed rect and sends the message.
    rect->SetPivot(Vector2f(0, 0));
    ExpectRect(rect->GetRect(), Rectf(0, 0, 100, 100));
    EXPECT_EQ(EventLog(), std::vector<std::string>{"dimensions rect"});
}

TEST_F(RectTransformTest, ASizeChangeReachesTheDeepestChangedDescendantFirst)
{
    RectTransform* parent = MakeParent();
    RectTransform* child = Make("child", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    RectTransform* grandchild = Make("grandchild", child);
    // Only the upper anchor is moved to the corner. The anchors are then apart, which is enough
    // for the size to follow that of the child.
    grandchild->SetAnchorMax(Vector2f(1, 1));
    // Neither a fixed-size child nor anything below a plain transform changes.
    Make("fixed", parent);
    GameObject* plain = MakeGameObject("plain", false);
    plain->GetTransform()->SetParent(parent, SetParentMode::KeepLocal);
    RectTransform* belowPlain = Make("below plain", plain->GetTransform());
    belowPlain->SetAnchorMax(Vector2f(1, 1));
    EventLog().clear();

    // Setting up the anchors logged messages too, hence the clearing above. From here one size
    // change must produce all three messages, with descendants told before their ancestors.
    parent->SetSizeDelta(Vector2f(200, 60));
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"dimensions grandchild", "dimensions child", "dimensions parent"}));
    // The child keeps its reset size delta of 100 x 100 on top of the stretch, so it becomes 200 +
    // 100 wide and 60 + 100 high, centred on its pivot.
    ExpectRect(child->GetRect(), Rectf(-150, -80, 300, 160));
}

TEST_F(RectTransformTest, MovingByLocalPositionMovesTheAnchoredPositionByAsMuch)
{
    RectTransform* parent = MakeParent();
    RectTransform* rect = Make("rect", parent);
    // Both anchors sit on the parent's low corner (-50, -25), so the anchored position (5, 6) is
    // the local position (-45, -19). The two differ, which shows that the move is carried over as
    // an offset and not copied.
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetAnchoredPosition(Vector2f(5, 6));
    const Vector3f before = rect->GetLocalPosition();
    EventLog().clear();

    rect->SetLocalPosition(before + Vector3f(2, -3, 4));
    // 5 + 2 and 6 - 3. The anchored position has no depth, so the 4 on z appears only in the local
    // position.
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7, 3));
    EXPECT_EQ(rect->GetLocalPosition(), before + Vector3f(2, -3, 4));
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(RectTransformTest, ReparentingKeepingTheWorldKeepsSizeAndPosition)
{
    RectTransform* parent = MakeParent();
    // The shift makes keeping the world position differ from keeping the local one: to stay at
    // world x = 10, the rect needs a local x of 10 - 30 = -20.
    parent->SetLocalPosition(Vector3f(30, 0, 0));
    RectTransform* rect = Make("rect");
    rect->SetAnchoredPosition(Vector2f(10, 10));
    rect->SetSizeDelta(Vector2f(20, 20));
    const Vector3f world = rect->GetPosition();

    rect->SetParent(parent, SetParentMode::KeepWorld);
    ExpectRect(rect->GetRect(), Rectf(-10, -10, 20, 20));
    EXPECT_NEAR(rect->GetPosition().x, world.x, 1e-4f);
    EXPECT_NEAR(rect->GetPosition().y, world.y, 1e-4f);

    // Under stretching anchors the size delta takes up the parent's size.
    RectTransform* stretched = Make("stretched");
    stretched->SetAnchorMax(Vector2f(1, 1));
    stretched->SetAnchorMin(Vector2f(0, 0));
    stretched->SetParent(parent, SetParentMode::KeepWorld);
    ExpectRect(stretched->GetRect(), Rectf(-50, -50, 100, 100));
    // The rect was 100 x 100 without a parent and must stay so. The stretch now supplies 100 x 50,
    // which leaves a delta of 100 - 100 = 0 and 100 - 50 = 50.
    EXPECT_EQ(stretched->GetSizeDelta(), Vector2f(0, 50));
    EXPECT_NEAR(stretched->GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(RectTransformTest, DestroyingTheComponentAloneTellsTheSubtree)
{
    RectTransform* parent = MakeParent();
    Make("child", parent);
    // The argument decides whether the subtree is told: 2 sends the removed message and 1, below,
    // sends nothing. The parent is told before its child here, the reverse of the dimensions
    // message.
    parent->Deactivate(2);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"removed parent", "removed child"}));
    EventLog().clear();
    parent->Deactivate(1);
    EXPECT_TRUE(EventLog().empty());
}

TEST_F(RectTransformTest, ResettingWithContextSizesToTheSprite)
{
    RectTransform* rect = Make("sprite", nullptr, false);
    rect->ResetWithContext();  // no sprite renderer: nothing changes
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));

    CoreString error;
    auto* renderer =
        static_cast<SpriteRenderer*>(AddComponentByName(rect->GetGameObject(), "SpriteRenderer", &error));
    ASSERT_NE(renderer, nullptr) << error.c_str();
    rect->ResetWithContext();
    // A renderer without a sprite gives a unit square, unlike the case without a renderer, which
    // keeps the old size.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1));

    auto* sprite = CreateSceneObject<Sprite>(ClassIDs::Sprite);
    sprite->SetRect(Rectf(0, 0, 200, 100));
    sprite->SetOffset(Vector2f(50, 0));
    renderer->SetSprite(sprite->GetInstanceID());
    rect->ResetWithContext();
    // The 200 x 100 sprite becomes 2 x 1, so 100 sprite pixels make one unit. The offset moves the
    // pivot from the middle by its share of the sprite's size: 0.5 + 50 / 200 = 0.75 across and
    // 0.5 + 0 / 100 in height.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(2, 1));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.75f, 0.5f));
}

TEST_F(RectTransformTest, TenFloatsFollowTheTransformFieldsInTheTypeTree)
{
    RectTransform* rect = Make("rect");
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetAnchorMax(Vector2f(0.3f, 0.4f));
    rect->SetAnchoredPosition(Vector2f(5, 6));
    rect->SetSizeDelta(Vector2f(7, 8));
    rect->SetPivot(Vector2f(0.9f, 1));
    LabeledArray<uint8_t> plainBytes, bytes;
    // A plain transform's bytes give the length of the inherited part. The ten floats must follow
    // it directly, with no padding between or after them.
    WriteObjectToBytes(*MakeGameObject("plain", false)->GetTransform(), plainBytes, 0);
    WriteObjectToBytes(*rect, bytes, 0);

    const float want[10] = {0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 0.9f, 1};
    // Must end the test on a mismatch, since the comparison below reads 40 bytes from that offset.
    ASSERT_EQ(bytes.size(), plainBytes.size() + sizeof(want));
    EXPECT_EQ(std::memcmp(bytes.data() + plainBytes.size(), want, sizeof(want)), 0);

    TypeTree tree;
    BuildTypeTree(*rect, tree, 0);
    const char* names[] = {"m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"};
    auto node = std::prev(tree.m_Children.end(), 5);
    for (const char* name : names) {
        EXPECT_STREQ(node->m_Name.c_str(), name);
        EXPECT_STREQ(node->m_Type.c_str(), "Vector2f");
        EXPECT_EQ(node->m_MetaFlag & 0x200000, 0x200000) << name;
        // The first and last child are read below, so a node without its two axes must end the
        // test here.
        ASSERT_EQ(node->m_Children.size(), 2u) << name;
        for (const TypeTree& axis : node->m_Children) {
            EXPECT_STREQ(axis.m_Type.c_str(), "float");
            EXPECT_EQ(axis.m_ByteSize, 4);
        }
        EXPECT_STREQ(node->m_Children.front().m_Name.c_str(), "x");
        EXPECT_STREQ(node->m_Children.back().m_Name.c_str(), "y");
        ++node;
    }

    RectTransform* copy = Make("copy");
    // The copy starts from reset values that differ from the stored ones, so equal getters show
    // that the fields were really read.
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetAnchorMin(), rect->GetAnchorMin());
    EXPECT_EQ(copy->GetPivot(), rect->GetPivot());
    EXPECT_EQ(copy->GetSizeDelta(), rect->GetSizeDelta());
}

// Older files store the anchored position as "m_Position"; the rename maps
// it onto "m_AnchoredPosition", and the stored floats sit where it is read.
TEST_F(RectTransformTest, AFileStoringTheOldPositionNameLoadsIntoTheAnchoredPosition)
{
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    const char* renamed = GetFieldRenameRegistry()->FindNewName("RectTransform", "m_Position");
    ASSERT_NE(renamed, nullptr);
    RectTransform* rect = Make("rect");
    TypeTree tree;
    BuildTypeTree(*rect, tree, 0);
    // The new name must also be a field in the current tree, or the rename would lead nowhere.
    EXPECT_NE(FindTypeTreeChild(tree, renamed), nullptr);

    LabeledArray<uint8_t> bytes;
    WriteObjectToBytes(*rect, bytes, 0);
    const float oldPosition[2] = {12.5f, -3};  // the old file's "m_Position"
    // The anchored position, size delta and pivot come last, at 8 bytes each, so 24 bytes before
    // the end is where the anchored position starts. A field added behind them would shift this
    // offset.
    std::memcpy(bytes.data() + bytes.size() - 24, oldPosition, sizeof(oldPosition));
    ReadObjectFromBytes(*rect, bytes, 0);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(12.5f, -3));
}

TEST_F(RectTransformTest, NonFiniteLayoutValuesReadAsZero)
{
    RectTransform* rect = Make("rect");
    LabeledArray<uint8_t> bytes;
    WriteObjectToBytes(*rect, bytes, 0);
    // The values stand in field order: anchor min, anchor max, anchored position, size delta,
    // pivot. Each component is repaired on its own, so (2, -INFINITY) reads as (2, 0) and the
    // finite neighbour survives.
    const float damaged[10] = {NAN, 0, INFINITY, 1, 2, -INFINITY, 7, NAN, 0.5f, 0.5f};
    std::memcpy(bytes.data() + bytes.size() - sizeof(damaged), damaged, sizeof(damaged));
    ReadObjectFromBytes(*rect, bytes, 0);
    EXPECT_EQ(rect->GetAnchorMin(), Vector2f(0, 0));
    EXPECT_EQ(rect->GetAnchorMax(), Vector2f(0, 1));
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(2, 0));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(7, 0));
}
