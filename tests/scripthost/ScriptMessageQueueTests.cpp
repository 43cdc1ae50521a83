/*
 * Exercises the queue that carries text messages to script methods by game object name and method
 * name. QueueScriptMessage stores a message from whichever thread calls it, and
 * DispatchQueuedScriptMessages later looks up the object and calls the method on its script
 * components. Mailbox is the receiving script: it logs what arrives and can queue, dispatch or
 * change the scene in the middle of a pass. The tests compare ScriptLog for deliveries and
 * ConsoleCapture for messages that found no target.
 */
#include "Runtime/scripthost/ScriptMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "ScriptComponentTestSupport.h"

namespace {

// Holds the thread that Handover starts, so that the test can join it after the pass. Handover
// must not join it itself: the thread may be waiting for the lock of the pass that is calling
// Handover. It has to be joined before it is assigned again, or std::terminate is called.
std::thread& Helper()
{
    static std::thread helper;
    return helper;
}

}  // namespace

namespace Racing {

// Logs "<game object>.<method> <text>"; Relay and Handover queue a further
// message from the main thread and from another thread while being delivered.
struct Mailbox : OrvaneEngine::ScriptBehaviour {
    void Deliver(ScriptString* text) { ScriptLog().push_back(OwnerName(this) + ".Deliver " + ScriptStringToUtf8(text)); }
    void Relay(ScriptString* text)
    {
        ScriptLog().push_back(OwnerName(this) + ".Relay " + ScriptStringToUtf8(text));
        // Queued on the dispatching thread in the middle of a pass: the message goes behind those
        // already waiting and is still delivered in the same pass.
        QueueScriptMessage("Root", "Deliver", "relayed");
    }
    void Flush(ScriptString*)
    {
        ScriptLog().push_back(OwnerName(this) + ".Flush");
        DispatchQueuedScriptMessages(ScriptMessageQueueInstance());
    }
    void Handover(ScriptString*)
    {
        // Static because the thread can outlive this call, and the captureless lambda can still
        // use it. It is reset before the thread starts, so a value left from an earlier run cannot
        // end the wait below too soon.
        static std::atomic<bool> started;
        started = false;
        Helper() = std::thread([] {
            started = true;
            QueueScriptMessage("Root", "Deliver", "from another thread");
        });
        // The wait makes sure the thread runs before the pause begins. The pause only makes a
        // meeting at the lock likely; if the thread is slower, its message is still queued before
        // the test's join and so arrives in the second frame.
        while (!started)
            std::this_thread::yield();
        // Give the other thread time to reach the queue's lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Change the scene between deliveries: "<what> <game object>".
    void Reshape(ScriptString* text)
    {
        const std::string order = ScriptStringToUtf8(text);
        // "rename Child" splits at the first space into "rename" and "Child".
        const std::string what = order.substr(0, order.find(' '));
        const std::string name = order.substr(order.find(' ') + 1);
        ScriptLog().push_back(OwnerName(this) + ".Reshape " + order);
        // The sleeping object is inactive and cannot be looked up by name like an active one, so
        // it is reached through the stored pointer.
        if (what == "wake")
            Sleeper()->SetActive(true);
        else if (Transform* found = FindTransformByAbsolutePath(name.c_str())) {
            GameObject* gameObject = found->GetGameObjectPtr();
            if (what == "hide")
                gameObject->SetActive(false);
            else if (what == "rename")
                gameObject->SetName("Manager");
            else if (what == "requeue") {
                gameObject->SetActive(false);
                gameObject->SetActive(true);  // now last among the active objects
            }
        }
    }
    // Shared by the fixture and the script method; SetUp points it at the new scene's object
    // before each test.
    static GameObject*& Sleeper()
    {
        static GameObject* sleeper = nullptr;
        return sleeper;
    }
};

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::Mailbox, OrvaneEngine::ScriptBehaviour, METHOD(Deliver), METHOD(Relay), METHOD(Flush),
                    METHOD(Handover), METHOD(Reshape));

namespace {

using Log = std::vector<std::string>;

class ScriptMessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        StartScriptHost();
        // Manager carries two mailboxes and the other receivers one, so the number of log lines
        // tells which object answered. Child must be created before Manager, because the rename
        // case relies on their age. Sleeper starts inactive and Empty has no script.
        GameObject* root = MakeNode("Root");
        AddScript(root, "Mailbox");
        AddScript(MakeNode("Child", root), "Mailbox");
        GameObject* manager = MakeNode("Manager");
        AddScript(manager, "Mailbox");
        AddScript(manager, "Mailbox");
        Racing::Mailbox::Sleeper() = MakeNode("Sleeper", nullptr, false);
        AddScript(Racing::Mailbox::Sleeper(), "Mailbox");
        MakeNode("Empty");
        ScriptLog().clear();
    }

    void DeliverFrame() { DispatchQueuedScriptMessages(ScriptMessageQueueInstance()); }
};

TEST_F(ScriptMessageQueueTest, MessageReachesEveryReceiverOfTheObjectNamedOrFoundByPath)
{
    QueueScriptMessage("Manager", "Deliver", "hello");
    QueueScriptMessage("/Root/Child", "Deliver", "by path");
    QueueScriptMessage("Child", "Deliver", "by name");
    ConsoleCapture console;
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), (Log{"Manager.Deliver hello", "Manager.Deliver hello", "Child.Deliver by path",
                                "Child.Deliver by name"}));
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(ScriptMessageQueueTest, UnknownObjectsAndMissingReceiversArePrintedAndDropped)
{
    struct Case {
        const char* objectName;
        const char* methodName;
        const char* printed;
    };
    // The object is looked up first, then the method. "/Child" fails because a leading slash
    // starts at the root, where there is no Child, though the bare name would find it. A null name
    // is treated as empty, which leaves the gap of two spaces in the fourth text.
    const Case cases[] = {
        {"Nobody", "Deliver", "SendMessage: object Nobody not found!\n"},
        {"Sleeper", "Deliver", "SendMessage: object Sleeper not found!\n"},
        {"/Child", "Deliver", "SendMessage: object /Child not found!\n"},
        {nullptr, "Deliver", "SendMessage: object  not found!\n"},
        {"Root", "Missing", "SendMessage: object Root does not have receiver for function Missing!\n"},
        {"Empty", "Deliver", "SendMessage: object Empty does not have receiver for function Deliver!\n"},
        {"Root", nullptr, "SendMessage: object Root does not have receiver for function !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        ConsoleCapture console;
        QueueScriptMessage(c.objectName, c.methodName, "text");
        DeliverFrame();
        EXPECT_EQ(ConsoleCapture::Text(), c.printed);
        // Emptied so that the second pass is judged by its own output.
        ConsoleCapture::Text().clear();
        DeliverFrame();  // dropped, not retried; an empty queue prints nothing
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_TRUE(ScriptLog().empty());
}

// Several messages for one name in a pass: each finds what the scene holds
// when it is delivered, after the receivers before it changed the scene.
struct ReshapeCase {
    const char* target;
    const char* order;
    Log log;
    const char* printed;
};

class ScriptMessageQueueReshapeTest : public ScriptMessageQueueTest,
                                      public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(ScriptMessageQueueReshapeTest, EachMessageFindsTheObjectAsTheEarlierReceiversLeftTheScene)
{
    const ReshapeCase& c = GetParam();
    ConsoleCapture console;
    // All three are queued before the pass starts, so a lookup result kept from the first message
    // would show up as a wrong receiver for the third.
    QueueScriptMessage(c.target, "Deliver", "before");
    QueueScriptMessage("Root", "Reshape", c.order);
    QueueScriptMessage(c.target, "Deliver", "after");
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), c.log);
    EXPECT_EQ(ConsoleCapture::Text(), c.printed);
}

// Hiding lets "before" through and prints "after" as not found; waking does the reverse. After the
// rename, "after" is logged once and not twice, which shows that Child with its single mailbox
// took it.
INSTANTIATE_TEST_SUITE_P(
    SceneChanges, ScriptMessageQueueReshapeTest,
    ::testing::Values(
        ReshapeCase{"Manager", "hide Manager",
                    Log{"Manager.Deliver before", "Manager.Deliver before", "Root.Reshape hide Manager"},
                    "SendMessage: object Manager not found!\n"},
        ReshapeCase{"Sleeper", "wake Sleeper", Log{"Root.Reshape wake Sleeper", "Sleeper.Deliver after"},
                    "SendMessage: object Sleeper not found!\n"},
        // Child is older than Manager: once renamed it is the first "Manager" found.
        ReshapeCase{"Manager", "rename Child",
                    Log{"Manager.Deliver before", "Manager.Deliver before", "Root.Reshape rename Child",
                        "Manager.Deliver after"},
                    ""}));

TEST_F(ScriptMessageQueueTest, AnObjectMovedToTheEndOfTheActiveObjectsLosesToAnOlderNamesake)
{
    // Fetched while it is still the only Manager. It answers "before" with two lines; once Reshape
    // has moved it behind the namesake, "after" gives a single line. The lookup thus goes by
    // position among the active objects, since the namesake was created later.
    GameObject* first = FindTransformByAbsolutePath("Manager")->GetGameObjectPtr();
    AddScript(MakeNode("Manager"), "Mailbox");  // a namesake with one receiver
    ScriptLog().clear();
    QueueScriptMessage("Manager", "Deliver", "before");
    QueueScriptMessage("Root", "Reshape", "requeue Manager");
    QueueScriptMessage("Manager", "Deliver", "after");
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), (Log{"Manager.Deliver before", "Manager.Deliver before", "Root.Reshape requeue Manager",
                                "Manager.Deliver after"}));
    // Still active, so it lost its place by order and not by being hidden.
    EXPECT_TRUE(first->IsActiveInHierarchy());
}

TEST_F(ScriptMessageQueueTest, QueuedByAReceiverArrivesThisFrameFromAnotherThreadTheNext)
{
    QueueScriptMessage("Manager", "Relay", "once");
    QueueScriptMessage("Child", "Handover", "");
    DeliverFrame();
    // Ensures that the other thread's message is in the queue before the second frame. The two
    // relayed lines come from the two mailboxes on Manager, each of which queued one.
    Helper().join();
    EXPECT_EQ(ScriptLog(), (Log{"Manager.Relay once", "Manager.Relay once", "Root.Deliver relayed",
                                "Root.Deliver relayed"}));
    ScriptLog().clear();
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), (Log{"Root.Deliver from another thread"}));
}

TEST_F(ScriptMessageQueueTest, ReceiverThatDispatchesAgainLeavesTheRestToTheRunningPass)
{
    // The nested dispatch has to return while its own message is still being delivered. The log
    // shows that Flush is not sent a second time and that the waiting message arrives exactly
    // once.
    QueueScriptMessage("Root", "Flush", "");
    QueueScriptMessage("Child", "Deliver", "after");
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), (Log{"Root.Flush", "Child.Deliver after"}));
}

TEST_F(ScriptMessageQueueTest, TextsAreCopiedAndANullTextIsStoredEmpty)
{
    std::string text = "caf\xc3\xa9 \xe2\x86\x92 lap 2";
    // The temporary names are gone when this statement ends and the text is overwritten on the
    // next line, so the log can only be right if the queue made copies. The text mixes one-, two-
    // and three-byte UTF-8 characters.
    QueueScriptMessage(std::string("Root").c_str(), std::string("Deliver").c_str(), text.c_str());
    text.assign(text.size(), 'x');  // the caller's buffers may change once queued
    DeliverFrame();
    QueueScriptMessage("Root", "Deliver", nullptr);  // stored as ""
    DeliverFrame();
    EXPECT_EQ(ScriptLog(), (Log{"Root.Deliver caf\xc3\xa9 \xe2\x86\x92 lap 2", "Root.Deliver "}));
}

// Uses no fixture: queueing needs neither a scene nor a script host, and the scene runtime is
// started only for the dispatch at the end.
TEST(ScriptMessageQueueCreation, ThreadsQueueingTheirFirstMessagesTogetherShareOneQueue)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    std::vector<ScriptMessageQueue*> seen(kThreads, nullptr);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds every thread until all four have started, so that their first calls fall close
            // together.
            ++ready;
            while (ready < kThreads)
                std::this_thread::yield();
            // Each thread writes its own element of a vector sized beforehand and the main thread
            // reads after the joins, so no lock is needed.
            seen[t] = &ScriptMessageQueueInstance();
            for (int i = 0; i < kPerThread; ++i)
                QueueScriptMessage("Nobody", "Deliver", "x");
        });
    for (std::thread& thread : threads)
        thread.join();
    for (ScriptMessageQueue* queue : seen)
        EXPECT_EQ(queue, &ScriptMessageQueueInstance());
    StartSceneRuntime();
    ConsoleCapture console;
    DispatchQueuedScriptMessages(ScriptMessageQueueInstance());
    // 4 threads times 200 messages make 800 lines; a message lost in a race would lower the count.
    EXPECT_EQ(ConsoleCapture::Count("SendMessage: object Nobody not found!\n"),
              static_cast<size_t>(kThreads * kPerThread));
}

}  // namespace
