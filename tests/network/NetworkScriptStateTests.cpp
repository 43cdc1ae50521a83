// orvane-test: engine-api
// A network view observing a script: the script's OnSerializeNetworkView
// writes the state on the sender and reads it on the receiver through the
// script BitStream, with delta compression, the message info and a raised
// exception.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/BitStream.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/NetworkMessageInfo.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "tests/ConsoleCapture.h"
#include "tests/LogRecorder.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Sync {

// A car's state as its script keeps it on the network.
class CarState : public OrvaneEngine::ScriptBehaviour {
public:
    // The script serializes these seven fields in the order it declares them, and one method
    // serves both directions, so sender and receiver agree on the layout.
    int32_t lap = 0;
    float speed = 0.0f;
    bool boosting = false;
    OrvaneEngine::Vector3 position{};
    OrvaneEngine::Quaternion heading{};
    OrvaneEngine::NetworkViewID rival{};
    OrvaneEngine::NetworkPlayer driver{};
    // What the last call saw.
    int32_t calls = 0;
    bool wasReading = false;
    bool wasWriting = false;
    OrvaneEngine::NetworkMessageInfo info{};
    // Holds the stream past the end of the call on purpose: the first test uses it afterwards and
    // expects a null reference exception.
    OrvaneEngine::BitStream* kept = nullptr;
    // Makes the call fail after its last Serialize, so the state is already complete when the
    // exception is raised.
    bool raise = false;

    // When the stream is writing, each Serialize takes the value from the field; when it is
    // reading, it puts the arriving value into the field. The order of the calls is the wire
    // format, so a change of order or type here changes both ends at once.
    void OnSerializeNetworkView(OrvaneEngine::BitStream* stream, OrvaneEngine::NetworkMessageInfo messageInfo)
    {
        ++calls;
        kept = stream;
        info = messageInfo;
        wasReading = stream->get_isReading();
        wasWriting = stream->get_isWriting();
        stream->Serialize(lap);
        // The second argument is the largest change that is still held back: going from 10.0 to
        // 10.25 is a change of 0.25 and is not sent.
        stream->Serialize(speed, 0.5f);
        stream->Serialize(boosting);
        stream->Serialize(position);
        stream->Serialize(heading);
        stream->Serialize(rival);
        stream->Serialize(driver);
        if (raise)
            ScriptApi::RaiseOrvaneException("%s", "The car state failed");
    }
};

// Takes only the stream.
class Tally : public OrvaneEngine::ScriptBehaviour {
public:
    int32_t count = 0;
    // The one-parameter form of the callback, which has to be found and called just like the form
    // with a message info.
    void OnSerializeNetworkView(OrvaneEngine::BitStream* stream) { stream->Serialize(count); }
};

}  // namespace Sync

ORVANE_SCRIPT_CLASS(Sync::CarState, OrvaneEngine::ScriptBehaviour, METHOD(OnSerializeNetworkView));
ORVANE_SCRIPT_CLASS(Sync::Tally, OrvaneEngine::ScriptBehaviour, METHOD(OnSerializeNetworkView));

namespace {

class NetworkScriptStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings(true);
        manager = CreateSceneObject<NetworkManager>(ClassIDs::NetworkManager);
        GetManagerSlotTable().SetManager(kNetworkManagerSlot, manager);
        log = std::make_unique<LogRecorder>();
    }

    // A view with the given scene id observing a new script of class T.
    template <class T>
    NetworkView* MakeView(uint32_t sceneID, T*& script)
    {
        GameObject* go = MakeGameObject("car", false);
        auto* view = CreateSceneObject<NetworkView>(ClassIDs::NetworkView);
        go->AddComponentInternal(view);
        Script<OrvaneEngine::GameObject>(go)->AddComponent(TypeOf<T>());
        // The view observes the native behaviour, while the tests set and read fields on the
        // script object behind it, so both are fetched here.
        auto* behaviour = static_cast<ScriptBehaviour*>(go->QueryComponentExact(ClassIDs::ScriptBehaviour));
        script = static_cast<T*>(behaviour->GetScriptObject());
        view->SetObserved(behaviour);
        // Only the scene id is set and the level prefix stays 0, so the script sees the given
        // number as m_ViewID.b.
        NetworkViewID id;
        id.SetSceneID(sceneID);
        view->SetViewID(id);
        // Awake comes last, when the view already has its observed component and its id.
        view->OnAwake(4);
        return view;
    }

    // Packs the sender's state against the previous image (into image) and
    // applies it to the receiver; false when the sender wrote nothing.
    bool Pass(NetworkView& from, NetworkView& to, std::vector<uint8_t>& image, int messageID,
              const NetworkMessageInfo& info = NetworkMessageInfo())
    {
        // Message 128 starts from an empty previous image and so carries the full state; any other
        // id is packed as a delta against the last image. The copy is needed because PackState
        // writes the new image into the same vector that the old one comes from.
        const std::vector<uint8_t> previous = messageID == 128 ? std::vector<uint8_t>() : image;
        Net::BitStream stream;
        const bool wrote = from.PackState(stream, &image, previous, messageID);
        // The same stream now plays the arriving message: it is rewound, and the 80 bits in front
        // of the view id are skipped.
        stream.ResetReadPointer();
        stream.IgnoreBits(8 * 10);
        NetworkViewID viewID;
        // Reading the id moves the stream to the start of the state. The id itself is the sender's
        // and is not used to find a view, which is why the two views can have different ids. It
        // has to be readable even when PackState returned false.
        EXPECT_TRUE(viewID.Read(stream));
        // The receiver gets the stream in that case too, so a pass that wrote nothing also shows
        // that the receiver keeps its old values.
        to.ReceiveState(stream, info, messageID);
        return wrote;
    }

    NetworkManager* manager = nullptr;
    std::unique_ptr<LogRecorder> log;
};

// One full pass with every field changed from its default, so a field that was left out or read in
// the wrong place would show on the receiver.
TEST_F(NetworkScriptStateTest, ScriptStateTravelsBothWaysWithItsMessageInfo)
{
    Sync::CarState* sent = nullptr;
    Sync::CarState* received = nullptr;
    NetworkView* sender = MakeView(1, sent);
    NetworkView* receiver = MakeView(2, received);
    sent->lap = 3;
    sent->speed = 41.5f;
    sent->boosting = true;
    sent->position = {1.0f, 2.0f, 3.0f};
    sent->heading = {0.0f, 0.6f, 0.0f, 0.8f};
    sent->rival = {0, 7, 1};
    sent->driver.index = 2;

    std::vector<uint8_t> image;
    NetworkMessageInfo arriving;
    arriving.timestamp = 2.5;
    arriving.sender = 1;
    // The arriving info names the receiver's view, so its script must see id 2 while the sending
    // script sees id 1.
    arriving.viewID = receiver->GetViewID();
    EXPECT_TRUE(Pass(*sender, *receiver, image, 128, arriving));
    EXPECT_TRUE(sent->wasWriting);
    EXPECT_FALSE(sent->wasReading);
    // A writing script has no message to describe: the time stamp and the sender are both -1, and
    // only the view id is filled in.
    EXPECT_EQ(sent->info.m_TimeStamp, -1.0);
    EXPECT_EQ(sent->info.m_Sender.index, -1);
    EXPECT_EQ(sent->info.m_ViewID.b, 1u);

    EXPECT_TRUE(received->wasReading);
    EXPECT_EQ(received->info.m_TimeStamp, 2.5);
    EXPECT_EQ(received->info.m_Sender.index, 1);
    EXPECT_EQ(received->info.m_ViewID.b, 2u);
    EXPECT_EQ(received->lap, 3);
    // The max delta decides whether a value is sent, not how precisely, so the speed arrives
    // exactly.
    EXPECT_EQ(received->speed, 41.5f);
    EXPECT_TRUE(received->boosting);
    EXPECT_EQ(received->position.z, 3.0f);
    EXPECT_EQ(received->heading.w, 0.8f);
    EXPECT_EQ(received->rival, (OrvaneEngine::NetworkViewID{0, 7, 1}));
    EXPECT_EQ(received->driver.index, 2);

    // The stream is the script's only for the call.
    EXPECT_EQ(RaisedBy([&] { sent->kept->get_isReading(); }), "System.NullReferenceException:GetRef");
}

// The first pass stores speed 10.0 in the image, and the later passes are measured against that
// image.
TEST_F(NetworkScriptStateTest, DeltaUpdatesSendOnlyWhatTheScriptChanged)
{
    Sync::CarState* sent = nullptr;
    Sync::CarState* received = nullptr;
    NetworkView* sender = MakeView(1, sent);
    NetworkView* receiver = MakeView(2, received);
    sent->speed = 10.0f;
    std::vector<uint8_t> image;
    ASSERT_TRUE(Pass(*sender, *receiver, image, 128));

    // Within the script's max delta, nothing goes.
    sent->speed = 10.25f;
    // The speed moved by 0.25, less than the 0.5 the script allows, and nothing else changed, so
    // the pass reports that nothing was written.
    EXPECT_FALSE(Pass(*sender, *receiver, image, 127));
    EXPECT_EQ(received->speed, 10.0f);
    sent->lap = 2;
    // The changed lap is enough to send an update, but each value is still judged by itself: the
    // receiver gets lap 2 and keeps speed 10.0, although the sender holds 10.25.
    EXPECT_TRUE(Pass(*sender, *receiver, image, 127));
    EXPECT_EQ(received->lap, 2);
    EXPECT_EQ(received->speed, 10.0f);

    // A view with only the stream parameter, unreliable: every pass writes.
    Sync::Tally* counting = nullptr;
    Sync::Tally* counted = nullptr;
    NetworkView* plainSender = MakeView(3, counting);
    NetworkView* plainReceiver = MakeView(4, counted);
    plainSender->SetStateSynchronization(2);
    plainReceiver->SetStateSynchronization(2);
    counting->count = 9;
    Net::BitStream stream;
    // Without an image to compare with, the state is written in full even under message id 127.
    // Pass always supplies an image, so its unpacking steps are repeated by hand below.
    EXPECT_TRUE(plainSender->PackState(stream, nullptr, {}, 127));
    stream.ResetReadPointer();
    stream.IgnoreBits(8 * 10);
    NetworkViewID viewID;
    ASSERT_TRUE(viewID.Read(stream));
    plainReceiver->ReceiveState(stream, NetworkMessageInfo(), 127);
    EXPECT_EQ(counted->count, 9);
}

// Only the sender's script raises, so a single pass, which calls both scripts, must log the
// exception once.
TEST_F(NetworkScriptStateTest, ARaisingScriptIsLoggedAndAnInactiveOneIsNotCalled)
{
    Sync::CarState* sent = nullptr;
    Sync::CarState* received = nullptr;
    NetworkView* sender = MakeView(1, sent);
    NetworkView* receiver = MakeView(2, received);
    sent->raise = true;
    sent->lap = 4;
    std::vector<uint8_t> image;
    {
        ConsoleCapture console;
        EXPECT_TRUE(Pass(*sender, *receiver, image, 128));
        EXPECT_EQ(ConsoleCapture::Count("OrvaneException: The car state failed"), 1u);
    }
    // The exception came after the last Serialize and did not discard the stream, so the lap still
    // reached the receiver.
    EXPECT_EQ(received->lap, 4);

    receiver->GetGameObject().Deactivate(0);
    sent->lap = 5;
    // The count is taken after the deactivation, so a call made by the next pass would be the only
    // thing to change it.
    const int calls = received->calls;
    // The result is ignored because only the receiver matters here: the new lap 5 must leave it at
    // 4, with no further call.
    Pass(*sender, *receiver, image, 127);
    EXPECT_EQ(received->calls, calls);
    EXPECT_EQ(received->lap, 4);
}

}  // namespace
