// orvane-test: engine-api
// The script-side social platform over the engine's Game Center layer and a
// scripted kit whose completions run on its worker thread: what the kit
// answers reaches the scripts' callbacks and data, on the main thread, a
// frame's delivery at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/GameKit/ScriptedGameKit.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/social/GameCenter.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "Runtime/textures/images/PixelImage.h"
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace GameCenterPlatformTests {

using OrvaneEngine::SocialPlatforms::SocialLeaderboard;
using OrvaneEngine::SocialPlatforms::SocialUserProfile;
using OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

// A null string becomes the word "null", so a missing value shows as such in a failure and differs
// from an empty one.
std::string Text(ScriptString* text) { return text == nullptr ? "null" : ScriptStringToUtf8(text); }

// The log sits behind a plain function because the callbacks are lambdas without captures and have
// no other way to reach it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Callbacks log what they hear, and where: scripts only run on the main thread.
void Hear(const std::string& what)
{
    // The prefix changes the entry, so a callback on the wrong thread fails the exact comparisons
    // with "true" or "false".
    Heard().push_back(CurrentThreadIsMainThread() ? what : "off the main thread: " + what);
}

GameCenterPlatform::BoolCallback* BoolLogger()
{
    // The unary plus turns the lambda into an ordinary function pointer, which New takes.
    return GameCenterPlatform::BoolCallback::New(+[](bool ok) { Hear(ok ? "true" : "false"); });
}

// Encodes a real PNG, so the bytes the kit hands over can be decoded like any photo. The pixels
// are never set to anything particular, because the tests ask only whether an image arrived.
GameKitImage Photo(int width, int height)
{
    PixelImage image(width, height, ::TextureFormat::ARGB32);
    ImageBytes bytes{LabelAllocator<uint8_t>(MemoryLabel::Texture)};
    EXPECT_TRUE(EncodeImagePNG(image, bytes));
    return GameKitImage{static_cast<float>(width), static_cast<float>(height),
                        std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

class GameCenterPlatformScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the test's own thread the main one; the check in Hear depends on it.
        SetMainThreadID();
        StartScriptBindings();
        auto installed = std::make_shared<ScriptedGameKit>();
        // Only a plain pointer is kept. The local shared pointer ends with SetUp, so the kit lives
        // on through the reference given to InstallGameKit.
        kit = installed.get();
        InstallGameKit(installed);
        kit->alias = "Ann";
        kit->playerID = "G:1";
        kit->localPhoto.image = Photo(2, 2);
        platform = GameCenterPlatform::New();
    }

    // Completions run on the kit's worker thread, so the test waits for them to end before the
    // next one sets up a new kit.
    void TearDown() override { kit->WaitUntilIdle(); }

    // Ends frames: the kit's completions so far have run, then the engine
    // delivers what they queued.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Waiting comes first so that all answers given so far are queued before the delivery.
            // A request that a delivery itself starts is answered in the next round, which is why
            // longer chains need several frames.
            kit->WaitUntilIdle();
            DispatchGameCenterCallback();
        }
    }

    // Checks that signing in gave exactly one "true", then empties the log so that a test sees
    // only the callbacks of its own requests.
    void SignIn()
    {
        platform->Authenticate(platform->get_localUser(), BoolLogger());
        Frames(3);
        ASSERT_EQ(Heard(), (std::vector<std::string>{"true"}));
        Heard().clear();
    }

    ScriptedGameKit* kit = nullptr;
    GameCenterPlatform* platform = nullptr;
};

TEST_F(GameCenterPlatformScene, SigningInFillsTheLocalUserAndFriendsArriveWithTheirPhotos)
{
    EXPECT_FALSE(platform->get_localUser()->get_authenticated());
    SignIn();
    EXPECT_TRUE(platform->get_localUser()->get_authenticated());
    EXPECT_EQ(Text(platform->get_localUser()->get_userName()), "Ann");
    EXPECT_EQ(Text(platform->get_localUser()->get_id()), "G:1");
    EXPECT_NE(platform->get_localUser()->get_image(), nullptr);

    kit->friendIDs = std::vector<std::string>{"G:2", "G:3"};
    // Bob comes with a photo that loads and Cid with an empty one. A friend without a picture must
    // neither turn the answer to false nor drop out of the list.
    kit->players["G:2"] =
        ScriptedGameKit::Player{GameKitPlayer{"Bob", "G:2", true}, ScriptedGameKit::Photo{Photo(3, 3), {}}};
    kit->players["G:3"] = ScriptedGameKit::Player{GameKitPlayer{"Cid", "G:3", true}, ScriptedGameKit::Photo{}};
    platform->LoadFriends(platform->get_localUser(), BoolLogger());
    Frames(5);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"true"}));
    Array<SocialUserProfile*>* friends = platform->get_localUser()->get_friends();
    ASSERT_EQ(friends->Count(), 2);
    EXPECT_EQ(Text((*friends)[0]->get_userName()), "Bob");
    EXPECT_NE((*friends)[0]->get_image(), nullptr) << "the photo that loaded";
    EXPECT_EQ(Text((*friends)[1]->get_id()), "G:3");
}

TEST_F(GameCenterPlatformScene, FriendsAskedForBeforeSignInAreRefusedAtOnce)
{
    // No frame is run after this call, so the refusal must reach the callback directly and not
    // through the queue. The null user shows that it is not looked at first.
    platform->LoadFriends(nullptr, BoolLogger());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"false"})) << "answered in the call, before any local user was read";
    // The list is an empty array and not null, so scripts can count it before anything has loaded.
    EXPECT_EQ(platform->get_localUser()->get_friends()->Count(), 0);
}

TEST_F(GameCenterPlatformScene, ALeaderboardLoadFillsTheLeaderboardAndIsLetGoOnceAnswered)
{
    SignIn();
    // The value is 2 to the power of 32, so a score squeezed into 32 bits anywhere on the way
    // would arrive as 0.
    kit->scores = {GameKitScore{"laps", 4294967296LL, 60.0, "big", "G:2", 1}};
    kit->leaderboardTitle = "Laps";
    kit->leaderboardMaxRange = 12;
    SocialLeaderboard* board = platform->CreateLeaderboard();
    board->set_id(ScriptString::NewUtf8("laps"));
    // The answers are held back so that the load is sure to be still open when GetLoading is
    // asked.
    kit->HoldCompletions();
    platform->LoadScores(board, BoolLogger());
    EXPECT_TRUE(platform->GetLoading(board));
    kit->ReleaseCompletions();
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"true"}));
    // The board counts as loading only until its answer has been delivered.
    EXPECT_FALSE(platform->GetLoading(board));
    ASSERT_EQ(board->get_scores()->Count(), 1);
    EXPECT_EQ((*board->get_scores())[0]->get_value(), 4294967296LL);
    EXPECT_EQ((*board->get_scores())[0]->get_date(), 60);
    EXPECT_EQ(Text(board->get_title()), "Laps");
    EXPECT_EQ(board->get_maxRange(), 12u);

    // A score report answers through the queue too.
    Heard().clear();
    platform->ReportScore(42, ScriptString::NewUtf8("laps"), BoolLogger());
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"true"}));
    // at() throws if no score was reported, where plain indexing would read past the end.
    EXPECT_EQ(kit->reportedScores.at(0).value, 42);
}

}  // namespace GameCenterPlatformTests
