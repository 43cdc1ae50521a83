/*
 * Checks how handlers registered per class turn into support bits and handler lookups, and how a
 * game object's send uses them. Handlers are registered in a callback passed to StartSceneRuntime,
 * because registration has to come before the registry is built; the tests then query
 * MessageRegistryInstance() or change a layer and count the calls. The recording handlers append
 * to one static list that outlives a test, so a test that counts calls clears it first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace {

std::vector<std::pair<Object*, int32_t>>& MessageCalls()
{
    static std::vector<std::pair<Object*, int32_t>> calls;
    return calls;
}
void RecordingHandler(Object* receiver, int32_t index, MessagePayload&) { MessageCalls().emplace_back(receiver, index); }
// Stores -index - 1000, which stays apart from RecordingHandler's entries even for index 0, where
// negation alone would change nothing: 0 gives -1000, 13 gives -1013.
void OtherHandler(Object* receiver, int32_t index, MessagePayload&) { MessageCalls().emplace_back(receiver, -index - 1000); }
bool AlwaysTrue(Object*, int32_t) { return true; }

}  // namespace

// Indices run from 0 to 59 in name order, so a new message shifts those whose names sort after it,
// and the numbers here have to move along. An index of -1 marks a constant with no place in the
// table.
TEST(MessageRegistry, IndicesFollowByteOrderOfNames)
{
    StartSceneRuntime();
    const MessageRegistry* registry = MessageRegistryInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetMessageCount(), 60);
    EXPECT_EQ(kForceRecreateCollider.index, 0);
    EXPECT_EQ(kShiftLightmapIndex.index, 59);
    EXPECT_EQ(kOnDestroyedComponent.index, -1);
    EXPECT_EQ(kOnTransformChanged.index, 47);
    EXPECT_EQ(kOnCollisionEnter2D.index, 13);
    for (int i = 1; i < registry->GetMessageCount(); ++i)
        EXPECT_LT(std::strcmp(registry->GetMessageName(i - 1), registry->GetMessageName(i)), 0);
    EXPECT_STREQ(registry->GetMessage(45).scriptParameterTypeName, "NetworkPlayer");
    EXPECT_EQ(registry->GetMessageParameterType(kOnJointBreak.index), 100002);
}

TEST(MessageRegistry, DeclaredParameterTypeDecidesTheSupportBit)
{
    // Has to exist before the runtime starts, since the mismatch is reported during startup.
    ConsoleCapture console;
    constexpr ClassID c = RecordingComponent::kClassID;
    StartSceneRuntime([] {
        RegisterMessageHandler(c, kOnTransformChanged, &RecordingHandler, kPayloadInt);
        RegisterMessageHandler(c, kOnDidModifyMeshDelete, &RecordingHandler, 0);
        // OnJointBreak carries 100002 while kPayloadInt is 100000, so this registration is
        // reported and the class's support bit stays clear.
        RegisterMessageHandler(c, kOnJointBreak, &RecordingHandler, kPayloadInt);
    });
    const MessageRegistry* registry = MessageRegistryInstance();
    EXPECT_TRUE(registry->ClassHandles(c, kOnTransformChanged.index));
    EXPECT_TRUE(registry->ClassHandles(c, kOnDidModifyMeshDelete.index));
    EXPECT_FALSE(registry->ClassHandles(c, kOnJointBreak.index));
    EXPECT_EQ(ConsoleCapture::Count("The message: OnJointBreak in the class with classID: 33 uses a parameter type "
                                    "that is different from the message's parameter type: 100000 != 100002."),
              1u);
}

TEST(MessageRegistry, DerivedClassesInheritAndOverrideHandlers)
{
    // Transform (4) registers two handlers; RectTransform (224) overrides one.
    StartSceneRuntime([] {
        RegisterMessageHandler(ClassIDs::Transform, kOnLayersChanged, &RecordingHandler, 0);
        RegisterMessageHandler(ClassIDs::Transform, kForceRecreateCollider, &RecordingHandler, 0);
        RegisterMessageHandler(ClassIDs::RectTransform, kForceRecreateCollider, &OtherHandler, 0);
    });
    const MessageRegistry* registry = MessageRegistryInstance();
    // RectTransform registered nothing for this message, so the handler found is the one inherited
    // from Transform. Its override below replaces the inherited handler for that one message.
    EXPECT_EQ(registry->FindHandler(ClassIDs::RectTransform, kOnLayersChanged.index), &RecordingHandler);
    EXPECT_EQ(registry->FindHandler(ClassIDs::RectTransform, kForceRecreateCollider.index), &OtherHandler);
    EXPECT_TRUE(registry->ClassHandles(ClassIDs::RectTransform, kOnLayersChanged.index));
    EXPECT_FALSE(registry->ClassHandles(ClassIDs::GameObject, kOnLayersChanged.index));
}

// The predicate accepts every message, which leaves the kMessageToScripts option to decide whether
// the generic handler gets one.
TEST(MessageRegistry, GenericHandlerReceivesExactlyTheScriptMessages)
{
    StartSceneRuntime(
        [] { RegisterGenericMessageHandler(ClassIDs::ScriptBehaviour, &RecordingHandler, &AlwaysTrue); });
    const MessageRegistry* registry = MessageRegistryInstance();
    int supported = 0;
    for (int m = 0; m < registry->GetMessageCount(); ++m)
    {
        const bool toScripts = (registry->GetMessage(m).options & kMessageToScripts) != 0;
        EXPECT_EQ(registry->ClassHandles(ClassIDs::ScriptBehaviour, m), toScripts) << registry->GetMessageName(m);
        supported += toScripts ? 1 : 0;
    }
    // Without this the loop would also pass if no message carried the option.
    EXPECT_GT(supported, 0);
    EXPECT_FALSE(registry->ClassHandles(ClassIDs::ScriptBehaviour, kOnTransformChanged.index));
}

TEST(MessageRegistry, RegistrationAfterBuildHasNoEffect)
{
    StartSceneRuntime();
    RegisterMessageHandler(RecordingComponent::kClassID, kOnLayersChanged, &RecordingHandler, 0);
    EXPECT_FALSE(MessageRegistryInstance()->ClassHandles(RecordingComponent::kClassID, kOnLayersChanged.index));
}

TEST(MessageRegistry, SendSkipsComponentsThatDoNotHandleTheMessage)
{
    StartSceneRuntime(
        [] { RegisterMessageHandler(RecordingComponent::kClassID, kOnLayersChanged, &RecordingHandler, 0); });
    GameObject* go = MakeGameObject("A");
    MessageCalls().clear();
    go->SetLayer(3);
    ASSERT_EQ(MessageCalls().size(), 1u);
    EXPECT_EQ(MessageCalls()[0].first, go->GetComponentAtIndex(1));
    EXPECT_EQ(MessageCalls()[0].second, kOnLayersChanged.index);
    EXPECT_TRUE(go->WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(go->WillHandleMessage(kForceRecreateCollider));
}

// A game object answers "no component handles it" without walking its list:
// that answer must follow support bits switched at run time and list changes.
TEST(MessageRegistry, SendFollowsSwitchedSupportBitsAndListChanges)
{
    constexpr ClassID c = RecordingComponent::kClassID;
    StartSceneRuntime([] { RegisterMessageHandler(c, kOnLayersChanged, &RecordingHandler, 0); });
    MessageRegistry* registry = MessageRegistryInstance();
    GameObject* go = MakeGameObject("A");
    Component* recorder = go->GetComponentAtIndex(1);
    const auto callsAfterSetLayer = [&] {
        MessageCalls().clear();
        // Moves to a layer the object isn't on, so the count doesn't hang on what setting the same
        // layer again does.
        go->SetLayer(go->GetLayer() + 1);
        return MessageCalls().size();
    };

    registry->SetClassHandles(c, kOnLayersChanged.index, false);
    // The second off must change nothing: a single on below restores the message, which a plain
    // count of offs would get wrong (two offs, one on, still one off).
    registry->SetClassHandles(c, kOnLayersChanged.index, false);
    EXPECT_EQ(callsAfterSetLayer(), 0u) << "switched off";
    EXPECT_FALSE(go->WillHandleMessage(kOnLayersChanged));
    registry->SetClassHandles(c, kOnLayersChanged.index, true);
    EXPECT_EQ(callsAfterSetLayer(), 1u) << "switched on again, once after two offs";
    EXPECT_TRUE(go->WillHandleMessage(kOnLayersChanged));

    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(callsAfterSetLayer(), 0u) << "removed";
    // Writes to the list directly instead of through AddComponentInternal, so the next send has to
    // notice a change that no add call announced. Removing the recorder from the list left the
    // component itself alive.
    go->GetComponentListInternal().push_back({c, TaggedPPtr<Component>(recorder)});
    EXPECT_EQ(callsAfterSetLayer(), 1u) << "listed again in place";
    go->RemoveComponentAtIndex(1);
    go->AddComponentInternal(recorder);
    EXPECT_EQ(callsAfterSetLayer(), 1u) << "added again";
}
