// The Game Center functions scripts call, answered without a kit and by a
// scripted kit whose completions run on its worker thread. The script class
// GameCenterPlatform, the records and the texture classes are declared here
// as recording stand-ins of the script API's (whose own platform is tested
// with the script API): the callbacks log what they receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BindingTestSupport.h"
#include "ConsoleCapture.h"
#include "Platform/GameKit/ScriptedGameKit.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/social/GameCenter.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {
// These are the script-side wrapper types. The native Texture2D lives in the global namespace, so
// the same short name means two types: inside OrvaneEngine's namespaces the wrapper is found
// first, while the global test code must write OrvaneEngine::Texture2D for it.
class Texture : public Object {};
class Texture2D : public Texture {};
}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Texture2D, OrvaneEngine::Texture);

namespace {

// One log shared by the whole program, built on first use. It outlives each test, so SetUp empties
// it. The order of entries is the order in which the callbacks ran, which is what most comparisons
// below rely on.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Keeps a null string apart from an empty one: a null title would be logged as SetTitle(null), an
// empty one as SetTitle().
std::string Text(ScriptString* string) { return string == nullptr ? "null" : ScriptStringToUtf8(string); }

// Scripts only ever run on the main thread.
void Called(const std::string& call)
{
    // A call from another thread is still logged, but the prefix makes it differ from any expected
    // entry, so the exact comparisons fail and show where it ran.
    Calls().push_back(CurrentThreadIsMainThread() ? call : "off the main thread: " + call);
}

// Joins the parts with commas through the fold expression; the separator is empty for the first
// part only. "SetFriends" with "Bo G:2 0 null" and "0" becomes SetFriends(Bo G:2 0 null,0). With
// no parts, a literal still picks this overload because it needs no conversion to std::string, so
// the entry keeps its empty parentheses.
template <class... Parts>
void Called(const char* method, const Parts&... parts)
{
    std::string call = std::string(method) + "(";
    const char* separator = "";
    ((call += separator + parts, separator = ","), ...);
    // The argument is a std::string, which doesn't convert to const char*, so this reaches the
    // plain overload above and doesn't recurse.
    Called(call + ")");
}

// Takes 64 bits so that signed and unsigned 32-bit fields both widen without changing their value.
std::string Number(int64_t value) { return std::to_string(value); }

// Describes a texture by the size of the native texture behind the wrapper, for example 4x3. A
// wrapper that isn't null must still have its native texture, since the cached pointer is
// followed.
std::string TextureText(OrvaneEngine::Texture2D* wrapper)
{
    if (wrapper == nullptr)
        return "null";
    auto* texture = static_cast<Texture2D*>(ScriptApi::WrapperCachedPointer(wrapper));
    return std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight());
}

}  // namespace

namespace OrvaneEngine::SocialPlatforms::GameCenter {

// Goes to the script by value. In the tests m_Image is null when the record arrives; the photo
// follows in a separate image call that carries the same index.
struct GcUserProfileData {
    ScriptString* m_UserName;
    ScriptString* m_UserID;
    int32_t m_IsFriend;
    Texture2D* m_Image;
};

struct GcAchievementDescriptionData {
    ScriptString* m_Identifier;
    ScriptString* m_Title;
    // Not part of what SetAchievementDescription logs, so an image set here would go unnoticed by
    // the tests; they look at SetAchievementDescriptionImage instead.
    Texture2D* m_Image;
    ScriptString* m_AchievedDescription;
    ScriptString* m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
};

struct GcAchievementData {
    ScriptString* m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    // Whole seconds: a date of 1700000000.9 in the kit arrives as 1700000000.
    int32_t m_LastReportedDate;
};

// The 64-bit score value travels as two 32-bit halves. (1 << 33) + 5 arrives as low 5 and high 2,
// and -1 arrives as -1 in both halves.
struct GcScoreData {
    ScriptString* m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    ScriptString* m_FormattedValue;
    ScriptString* m_PlayerID;
    int32_t m_Rank;
};

// Braces enclose one score and spaces part its fields, in the order of the declaration, so several
// scores stay readable inside the list that ScoresText builds.
std::string ScoreText(const GcScoreData& score)
{
    return "{" + Text(score.m_Category) + " " + Number(score.m_ValueLow) + " " + Number(score.m_ValueHigh) + " " +
           Number(score.m_Date) + " " + Text(score.m_FormattedValue) + " " + Text(score.m_PlayerID) + " " +
           Number(score.m_Rank) + "}";
}

// An empty array gives "[]". The array itself must not be null, so a binding that passed null for
// a failed load would not get through here.
std::string ScoresText(Array<GcScoreData>* scores)
{
    std::string text = "[";
    for (int32_t i = 0; i < scores->Count(); ++i)
        text += (i > 0 ? " " : "") + ScoreText((*scores)[i]);
    return text + "]";
}

// Each method does nothing but log its name and arguments. A method must also stand in the METHOD
// list of the class registration further down, which repeats these names; keep the two in step
// when adding or renaming one.
struct GameCenterPlatform : ScriptObject {
    static void AuthenticateCallbackWrapper(int32_t result) { Called("AuthenticateCallbackWrapper", Number(result)); }
    static void FriendsCallbackWrapper(int32_t result) { Called("FriendsCallbackWrapper", Number(result)); }
    static void ClearFriends(int32_t count) { Called("ClearFriends", Number(count)); }
    static void ClearUsers(int32_t count) { Called("ClearUsers", Number(count)); }
    // The index is the user's place in the list announced by ClearFriends, and it ties the later
    // SetFriendImage to this user: SetFriends(...,0) belongs with SetFriendImage(2x2,0).
    static void SetFriends(GcUserProfileData user, int32_t index) { Called("SetFriends", UserText(user), Number(index)); }
    static void SetUser(GcUserProfileData user, int32_t index) { Called("SetUser", UserText(user), Number(index)); }
    static void SetFriendImage(Texture2D* image, int32_t index)
    {
        Called("SetFriendImage", TextureText(image), Number(index));
    }
    static void SetUserImage(Texture2D* image, int32_t index) { Called("SetUserImage", TextureText(image), Number(index)); }
    static void TriggerFriendsCallbackWrapper(int32_t result)
    {
        Called("TriggerFriendsCallbackWrapper", Number(result));
    }
    static void TriggerUsersCallbackWrapper() { Called("TriggerUsersCallbackWrapper"); }
    static void ClearAchievementDescriptions(int32_t count) { Called("ClearAchievementDescriptions", Number(count)); }
    static void SetAchievementDescription(GcAchievementDescriptionData description, int32_t index)
    {
        Called("SetAchievementDescription", Text(description.m_Identifier), Text(description.m_Title),
               Text(description.m_AchievedDescription), Text(description.m_UnachievedDescription),
               Number(description.m_Hidden), Number(description.m_Points), Number(index));
    }
    static void SetAchievementDescriptionImage(Texture2D* image, int32_t index)
    {
        Called("SetAchievementDescriptionImage", TextureText(image), Number(index));
    }
    static void TriggerAchievementDescriptionCallback() { Called("TriggerAchievementDescriptionCallback"); }
    static void AchievementCallbackWrapper(Array<GcAchievementData>* achievements)
    {
        // An empty array is logged as "[]", which is how a failed load is told from one that
        // brought records.
        std::string text = "[";
        for (int32_t i = 0; i < achievements->Count(); ++i)
        {
            const GcAchievementData& a = (*achievements)[i];
            // std::to_string writes six decimals, so the first four characters are enough for the
            // test values: 42.500000 is logged as 42.5. A value of 100 would read "100.".
            text += (i > 0 ? " " : "") + Text(a.m_Identifier) + " " + std::to_string(a.m_PercentCompleted).substr(0, 4) +
                    " " + Number(a.m_Completed) + " " + Number(a.m_Hidden) + " " + Number(a.m_LastReportedDate);
        }
        Called("AchievementCallbackWrapper", text + "]");
    }
    static void ProgressCallbackWrapper(int32_t result) { Called("ProgressCallbackWrapper", Number(result)); }
    static void TriggerResetAchievementCallback(int32_t result)
    {
        Called("TriggerResetAchievementCallback", Number(result));
    }
    static void ScoreCallbackWrapper(int32_t result) { Called("ScoreCallbackWrapper", Number(result)); }
    static void ScoreLoaderCallbackWrapper(Array<GcScoreData>* scores)
    {
        Called("ScoreLoaderCallbackWrapper", ScoresText(scores));
    }
    static void LeaderboardCallbackWrapper(int32_t result) { Called("LeaderboardCallbackWrapper", Number(result)); }

private:
    static std::string UserText(const GcUserProfileData& user)
    {
        return Text(user.m_UserName) + " " + Text(user.m_UserID) + " " + Number(user.m_IsFriend) + " " +
               TextureText(user.m_Image);
    }
};

// The setters aren't static, yet the log doesn't say which leaderboard was called, so a test that
// used two at once could not tell their entries apart.
struct GcLeaderboard : ScriptObject {
    // Points to the native holder of the latest load. A load puts a new holder here and Dispose
    // sets the field back to null. It is public in C++ so that tests can read it, although it is
    // registered as a private field.
    void* m_InternalLeaderboard;

    void SetScores(Array<GcScoreData>* scores) { Called("SetScores", ScoresText(scores)); }
    void SetLocalScore(GcScoreData score) { Called("SetLocalScore", ScoreText(score)); }
    // Unsigned, and widened by Number, so a very large range is not logged as a negative number.
    void SetMaxRange(uint32_t maxRange) { Called("SetMaxRange", Number(maxRange)); }
    void SetTitle(ScriptString* title) { Called("SetTitle", Text(title)); }
};

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter

// The registrations name the fields in the same order as the structs declare them. A field added
// to a struct needs its FIELD entry here too.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcUserProfileData, FIELD(m_UserName),
                     FIELD(m_UserID), FIELD(m_IsFriend), FIELD(m_Image));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData, FIELD(m_Identifier),
                     FIELD(m_Title), FIELD(m_Image), FIELD(m_AchievedDescription), FIELD(m_UnachievedDescription),
                     FIELD(m_Hidden), FIELD(m_Points));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcAchievementData, FIELD(m_Identifier),
                     FIELD(m_PercentCompleted), FIELD(m_Completed), FIELD(m_Hidden), FIELD(m_LastReportedDate));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::SocialPlatforms::GameCenter::GcScoreData, FIELD(m_Category), FIELD(m_ValueLow),
                     FIELD(m_ValueHigh), FIELD(m_Date), FIELD(m_FormattedValue), FIELD(m_PlayerID), FIELD(m_Rank));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GameCenterPlatform, System::Object,
                    METHOD(AuthenticateCallbackWrapper), METHOD(FriendsCallbackWrapper), METHOD(ClearFriends),
                    METHOD(ClearUsers), METHOD(SetFriends), METHOD(SetUser), METHOD(SetFriendImage),
                    METHOD(SetUserImage), METHOD(TriggerFriendsCallbackWrapper), METHOD(TriggerUsersCallbackWrapper),
                    METHOD(ClearAchievementDescriptions), METHOD(SetAchievementDescription),
                    METHOD(SetAchievementDescriptionImage), METHOD(TriggerAchievementDescriptionCallback),
                    METHOD(AchievementCallbackWrapper), METHOD(ProgressCallbackWrapper),
                    METHOD(TriggerResetAchievementCallback), METHOD(ScoreCallbackWrapper),
                    METHOD(ScoreLoaderCallbackWrapper), METHOD(LeaderboardCallbackWrapper));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GcLeaderboard, System::Object,
                    PRIVATE_FIELD(m_InternalLeaderboard), METHOD(SetScores), METHOD(SetLocalScore), METHOD(SetMaxRange),
                    METHOD(SetTitle));

namespace {

using Log = std::vector<std::string>;
using OrvaneEngine::SocialPlatforms::GameCenter::GcLeaderboard;

// Builds the full name of a script function as one literal, such as
// "OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose". The arguments are only turned
// into text, so the compiler doesn't notice a misspelt class or method.
#define GC_NAME(klass, method) "OrvaneEngine.SocialPlatforms.GameCenter." #klass "::" #method

void Authenticate()
{
    // The static callable is built on the first call and then kept for all later tests. That first
    // call has to come after SetUp has started the script bindings; the other wrappers below
    // follow the same pattern.
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_Authenticate));
    call();
}

bool Authenticated()
{
    static ScriptCallable<int32_t()> call(GC_NAME(GameCenterPlatform, Internal_Authenticated));
    // Script booleans cross the binding as 32-bit integers, hence the comparison here and the 1 or
    // 0 passed by ShowDefaultAchievementBanner.
    return call() != 0;
}

std::string UserName()
{
    static ScriptCallable<ScriptString*()> call(GC_NAME(GameCenterPlatform, Internal_UserName));
    // Goes through Text, so a test that expects "" also proves that the binding returned an empty
    // string and not null.
    return Text(call());
}

std::string UserID()
{
    static ScriptCallable<ScriptString*()> call(GC_NAME(GameCenterPlatform, Internal_UserID));
    return Text(call());
}

bool Underage()
{
    static ScriptCallable<int32_t()> call(GC_NAME(GameCenterPlatform, Internal_Underage));
    return call() != 0;
}

// Returns the wrapper itself instead of its description, because the tests compare pointers to see
// whether two calls gave the same texture.
OrvaneEngine::Texture2D* UserImage()
{
    static ScriptCallable<ScriptObject*()> call(GC_NAME(GameCenterPlatform, Internal_UserImage));
    return static_cast<OrvaneEngine::Texture2D*>(call());
}

void LoadFriends()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_LoadFriends));
    call();
}

// An empty list becomes an array of length zero, not null. The difference matters to
// BoardLoadScoresWithUsers, where an empty array means a load restricted to no users.
ScriptArray* StringArray(const std::vector<std::string>& texts)
{
    auto* array = Array<ScriptString*>::New(static_cast<intptr_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*array)[i] = ScriptApi::NewStringUtf8(texts[i].c_str());
    return array;
}

void LoadUsers(const std::vector<std::string>& ids)
{
    static ScriptCallable<void(ScriptArray*)> call(GC_NAME(GameCenterPlatform, Internal_LoadUsers));
    call(StringArray(ids));
}

void LoadAchievementDescriptions()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_LoadAchievementDescriptions));
    call();
}

void LoadAchievements()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_LoadAchievements));
    call();
}

// Only sends the request. The answer comes in a later frame as ProgressCallbackWrapper, with 1 for
// a report that went through and 0 for one that was not needed.
void ReportProgress(const char* id, double progress)
{
    static ScriptCallable<void(ScriptString*, double)> call(GC_NAME(GameCenterPlatform, Internal_ReportProgress));
    call(ScriptApi::NewStringUtf8(id), progress);
}

void ShowDefaultAchievementBanner(bool show)
{
    static ScriptCallable<void(int32_t)> call(GC_NAME(GameCenterPlatform, Internal_ShowDefaultAchievementBanner));
    call(show ? 1 : 0);
}

void ResetAllAchievements()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_ResetAllAchievements));
    call();
}

// The score goes out as one 64-bit argument, unlike scores on their way back to the script, which
// arrive in two halves.
void ReportScore(int64_t score, const char* category)
{
    static ScriptCallable<void(int64_t, ScriptString*)> call(GC_NAME(GameCenterPlatform, Internal_ReportScore));
    call(score, ScriptApi::NewStringUtf8(category));
}

void LoadScores(const char* category)
{
    static ScriptCallable<void(ScriptString*)> call(GC_NAME(GameCenterPlatform, Internal_LoadScores));
    call(ScriptApi::NewStringUtf8(category));
}

void ShowAchievementsUI()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_ShowAchievementsUI));
    call();
}

void ShowLeaderboardUI()
{
    static ScriptCallable<void()> call(GC_NAME(GameCenterPlatform, Internal_ShowLeaderboardUI));
    call();
}

void ShowSpecificLeaderboardUI(const char* id, int32_t scope)
{
    static ScriptCallable<void(ScriptString*, int32_t)> call(
        GC_NAME(GameCenterPlatform, Internal_ShowSpecificLeaderboardUI));
    call(ScriptApi::NewStringUtf8(id), scope);
}

// Mind the order of the four integers: first rank, number of scores, player scope, time scope. The
// call (3, 5, 1, 0) reaches the kit as range 3 with length 5, player scope 1 and time scope 0.
void BoardLoadScores(GcLeaderboard* board, const char* category, int32_t from, int32_t count, int32_t playerScope,
                     int32_t timeScope)
{
    static ScriptCallable<void(ScriptObject*, ScriptString*, int32_t, int32_t, int32_t, int32_t)> call(
        GC_NAME(GcLeaderboard, Internal_LoadScores));
    call(board, ScriptApi::NewStringUtf8(category), from, count, playerScope, timeScope);
}

// Takes neither a range nor a player scope; the binding fills in a range starting at 1 with length
// 10 and player scope 0.
void BoardLoadScoresWithUsers(GcLeaderboard* board, const char* category, int32_t timeScope,
                              const std::vector<std::string>& ids)
{
    static ScriptCallable<void(ScriptObject*, ScriptString*, int32_t, ScriptArray*)> call(
        GC_NAME(GcLeaderboard, Internal_LoadScoresWithUsers));
    call(board, ScriptApi::NewStringUtf8(category), timeScope, StringArray(ids));
}

bool BoardLoading(GcLeaderboard* board)
{
    static ScriptCallable<int32_t(ScriptObject*)> call(GC_NAME(GcLeaderboard, Loading));
    return call(board) != 0;
}

void BoardDispose(GcLeaderboard* board)
{
    static ScriptCallable<void(ScriptObject*)> call(GC_NAME(GcLeaderboard, Dispose));
    call(board);
}

// A PNG of width x height opaque pixels.
std::vector<uint8_t> Png(int width, int height)
{
    PixelImage image(width, height, ::TextureFormat::ARGB32);
    ImageBytes bytes{LabelAllocator<uint8_t>(MemoryLabel::Texture)};
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and can't be used
    // in a function that returns one.
    EXPECT_TRUE(EncodeImagePNG(image, bytes));
    // Copied out of the container with the engine's labelled allocator, since GameKitImage takes a
    // plain byte vector.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The stated width is 0.75 larger than the PNG's, so Photo(4, 3) claims 4.75 by 3 while its file
// has 4 by 3 pixels. The tests expect 4x3, which shows that the fraction doesn't reach the
// texture.
GameKitImage Photo(int width, int height)
{
    return GameKitImage{static_cast<float>(width) + 0.75f, static_cast<float>(height), Png(width, height)};
}

// An alias of nullopt reaches the script as a null user name. The player isn't marked as a friend;
// a test that needs the mark sets record.isFriend afterwards.
ScriptedGameKit::Player Player(const char* id, std::optional<std::string> alias, ScriptedGameKit::Photo photo)
{
    return ScriptedGameKit::Player{GameKitPlayer{std::move(alias), id, false}, std::move(photo)};
}

class GameCenterBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thread that runs the test becomes the main thread, which Called checks against for
        // every logged callback.
        SetMainThreadID();
        StartScriptBindings();
        Calls().clear();
    }

    void TearDown() override
    {
        // Work may still be running on the kit's worker thread when a test ends, for example after
        // a load that no Frame waited for. Waiting here keeps it from running on into the next
        // test. Tests that hold completions release them before they end.
        if (kit != nullptr)
            kit->WaitUntilIdle();
    }

    // The test sets the outcome it wants on the returned kit before it makes the request. The
    // reference and the kit member don't own the kit: it lives on through the shared pointer given
    // to InstallGameKit, so it must stay installed while the test uses it.
    ScriptedGameKit& InstallKit()
    {
        auto installed = std::make_shared<ScriptedGameKit>();
        kit = installed.get();
        InstallGameKit(installed);
        return *kit;
    }

    // One frame's end: the kit's completions so far have run, then the
    // queued data calls and one signal are delivered.
    void Frame()
    {
        // Waiting first makes the result repeatable. Without it the dispatch could run before the
        // worker thread has queued anything, and the log would depend on timing.
        if (kit != nullptr)
            kit->WaitUntilIdle();
        DispatchGameCenterCallback();
    }

    // A test needs one frame per expected signal, plus one for each completion that has to start
    // further work first. A sign-in takes two: one for the handler, one for the photo. Extra
    // frames do no harm and show that nothing more arrives.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Signed in through the handler; the sign-in's photo has arrived.
    void SignIn()
    {
        // Needs an installed kit. The sign-in's own signal is cleared from the log, so the test's
        // expected entries begin with its own requests.
        Authenticate();
        Frames(3);
        Calls().clear();
    }

    GcLeaderboard* NewBoard() { return NewScriptObject<GcLeaderboard>(); }

    // Null until InstallKit, which is how Frame and TearDown know that there is nothing to wait
    // for.
    ScriptedGameKit* kit = nullptr;
};

}  // namespace

// ---- Without a kit ----

TEST_F(GameCenterBindings, WithoutAKitNothingIsAvailable)
{
    Authenticate();
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(0)"})) << "answered in the same call";
    EXPECT_FALSE(Authenticated());
    EXPECT_FALSE(Underage());
    EXPECT_EQ(UserName(), "");
    EXPECT_EQ(UserID(), "");

    // Even without a kit the script gets a real texture, a 76x76 placeholder, and not null.
    OrvaneEngine::Texture2D* image = UserImage();
    ASSERT_NE(image, nullptr);
    auto* texture = static_cast<Texture2D*>(ScriptApi::WrapperCachedPointer(image));
    EXPECT_EQ(texture->GetDataWidth(), 76);
    EXPECT_EQ(texture->GetDataHeight(), 76);
    EXPECT_EQ(texture->GetTextureFormat(), 5);
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_NE(UserImage(), image) << "a new placeholder while not authenticated";

    // Friends need a signed-in player, so this request is refused at once with 0 instead of being
    // dropped silently like the ones below.
    LoadFriends();
    EXPECT_EQ(Calls().back(), "FriendsCallbackWrapper(0)");

    // The other requests have no kit to ask: nothing answers, nothing fails.
    Calls().clear();
    LoadUsers({"a"});
    LoadAchievements();
    ReportProgress("lap", 10.0);
    ReportScore(5, "laps");
    LoadScores("laps");
    ShowAchievementsUI();
    GcLeaderboard* board = NewBoard();
    BoardLoadScores(board, "laps", 1, 10, 0, 2);
    EXPECT_FALSE(BoardLoading(board));
    BoardDispose(board);
    // Gives a wrongly queued signal the chance to appear before the log is checked.
    Frames(2);
    EXPECT_EQ(Calls(), Log{});
}

TEST_F(GameCenterBindings, SystemVersionsCompareNumerically)
{
    struct Case {
        const char* version;
        bool atLeast;
    };
    // "12" is the case that a comparison as text would get wrong, since '1' sorts before '4'. A
    // missing part counts as zero, so "4" is below 4.1, and an empty version is below everything.
    const Case cases[] = {{"4.0.9", false}, {"4.1", true}, {"4.1.0", true}, {"4.10", true},
                          {"12", true},     {"3.9", false}, {"", false},    {"4", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(SystemVersionAtLeast(c.version, "4.1"), c.atLeast);
    }
}

TEST_F(GameCenterBindings, AKitOnAnOldSystemIsNotAvailable)
{
    ScriptedGameKit& gameKit = InstallKit();
    // Just below the required 4.1. The kit otherwise has a signed-in player with a name, so the
    // refusals below can only come from the version.
    gameKit.systemVersion = "4.0";
    gameKit.authenticated = true;
    gameKit.alias = "Ann";
    Authenticate();
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(0)"}));
    EXPECT_FALSE(Authenticated());
    EXPECT_EQ(UserName(), "");
}

TEST_F(GameCenterBindings, AKitWithoutTheLocalPlayerIsNotAvailable)
{
    ScriptedGameKit& gameKit = InstallKit();
    // Here the version is left alone and only the local player's class is missing; the player is
    // again marked as signed in so that the answer 0 can't come from that.
    gameKit.missingClasses = {"GKLocalPlayer"};
    gameKit.authenticated = true;
    Authenticate();
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(0)"}));
    EXPECT_FALSE(Authenticated());
}

// ---- The local player ----

TEST_F(GameCenterBindings, SigningInSignalsAfterThePhotoAndASecondAuthenticationAnswersAtOnce)
{
    ScriptedGameKit& gameKit = InstallKit();
    gameKit.alias = "Ann";
    gameKit.playerID = "G:1";
    gameKit.underage = true;
    gameKit.offersSignInScreen = true;
    gameKit.localPhoto.image = Photo(4, 3);
    Authenticate();
    // Nothing is answered within the call, because the result is known only once the kit's handler
    // has run.
    EXPECT_EQ(Calls(), Log{});
    Frame();  // the handler presents the sign-in screen, then starts the photo
    EXPECT_EQ(gameKit.presentedSignInScreens, 1);
    EXPECT_EQ(Calls(), Log{});
    Frame();  // the photo arrives and queues the signal, delivered at once
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(1)"}));

    EXPECT_TRUE(Authenticated());
    EXPECT_TRUE(Underage());
    EXPECT_EQ(UserName(), "Ann");
    EXPECT_EQ(UserID(), "G:1");
    OrvaneEngine::Texture2D* photo = UserImage();
    EXPECT_EQ(TextureText(photo), "4x3");
    EXPECT_EQ(UserImage(), photo) << "the same texture while authenticated";

    Authenticate();
    EXPECT_EQ(Calls().back(), "AuthenticateCallbackWrapper(1)") << "answered in the same call";
    // One entry from the sign-in and one from the second call, which needed no frame.
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(GameCenterBindings, AFailedSignInSignalsZeroAndThePhotoFailureGivesThePlaceholder)
{
    ScriptedGameKit& gameKit = InstallKit();
    // Selects the sign-in path for a kit that lacks the handler setter. It stays selected for the
    // rest of the test, so both the failure and the later success run through it.
    gameKit.respondsToSetAuthenticateHandler = false;
    gameKit.signInSucceeds = false;
    Authenticate();
    Frames(2);
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(0)"}));
    EXPECT_FALSE(Authenticated());

    Calls().clear();
    gameKit.signInSucceeds = true;
    // No image, only an error. The sign-in still counts as successful and signals 1; only the
    // picture falls back to the placeholder.
    gameKit.localPhoto = {std::nullopt, GameKitError{"offline"}};
    Authenticate();
    Frames(3);
    EXPECT_EQ(Calls(), (Log{"AuthenticateCallbackWrapper(1)"}));
    EXPECT_EQ(TextureText(UserImage()), "76x76");
}

// ---- Signals ----

TEST_F(GameCenterBindings, SignalsArriveOnePerFrameOldestFirst)
{
    ScriptedGameKit& gameKit = InstallKit();
    ReportScore(1, "laps");
    // Set between the two reports: the first still ends with 1, while the failure covers the
    // second report and the reset.
    gameKit.reportFailure = GameKitError{"offline"};
    ReportScore(2, "laps");
    ResetAllAchievements();
    EXPECT_EQ(Calls(), Log{});
    Frame();
    EXPECT_EQ(Calls(), (Log{"ScoreCallbackWrapper(1)"}));
    Frame();
    EXPECT_EQ(Calls(), (Log{"ScoreCallbackWrapper(1)", "ScoreCallbackWrapper(0)"}));
    Frame();
    // The third frame has delivered the last signal; this one shows that none is delivered twice.
    Frame();
    EXPECT_EQ(Calls(),
              (Log{"ScoreCallbackWrapper(1)", "ScoreCallbackWrapper(0)", "TriggerResetAchievementCallback(0)"}));
    EXPECT_EQ(gameKit.achievementResets, 1);
}

TEST_F(GameCenterBindings, TheQueueKeepsEverySignalOfABurst)
{
    InstallKit();
    constexpr int kBurst = 40;
    for (int i = 0; i < kBurst; ++i)
        ReportScore(i, "laps");
    // One frame for each of the 40 signals and one spare. All the entries are alike, so the
    // comparison proves their number, not their order.
    Frames(kBurst + 1);
    EXPECT_EQ(Calls(), Log(kBurst, "ScoreCallbackWrapper(1)"));
}

TEST_F(GameCenterBindings, AScoreIsReportedWithItsSixtyFourBitValueAndCategory)
{
    ScriptedGameKit& gameKit = InstallKit();
    // The value is 8589934597, which doesn't fit in 32 bits; cut to its low half it would be 5. No
    // frame is needed before the check, because the score reaches the kit within the call.
    ReportScore((int64_t(1) << 33) + 5, "best lap");
    ASSERT_EQ(gameKit.reportedScores.size(), 1u);
    EXPECT_EQ(gameKit.reportedScores[0].value, (int64_t(1) << 33) + 5);
    EXPECT_EQ(gameKit.reportedScores[0].category, "best lap");
}

// ---- Players ----

TEST_F(GameCenterBindings, FriendsArriveWithTheirPhotosBeforeTheSignal)
{
    ScriptedGameKit& gameKit = InstallKit();
    SignIn();
    gameKit.friendIDs = std::vector<std::string>{"G:2", "G:3"};
    gameKit.players["G:2"] = Player("G:2", "Bo", {Photo(2, 2), std::nullopt});
    // This player lacks both an alias and a photo: the name arrives as null, and the failed photo
    // is replaced by the 76x76 placeholder at index 1.
    gameKit.players["G:3"] = Player("G:3", std::nullopt, {std::nullopt, GameKitError{"none"}});
    gameKit.players["G:3"].record.isFriend = true;
    LoadFriends();
    Frames(4);
    EXPECT_EQ(Calls(), (Log{"ClearFriends(2)", "SetFriends(Bo G:2 0 null,0)", "SetFriends(null G:3 1 null,1)",
                            "SetFriendImage(2x2,0)", "SetFriendImage(76x76,1)", "TriggerFriendsCallbackWrapper(1)"}));
    // Both players are asked for in a single load, in the order of the friends list.
    EXPECT_EQ(gameKit.playerLoads, (std::vector<std::vector<std::string>>{{"G:2", "G:3"}}));
}

TEST_F(GameCenterBindings, APlayerWithoutFriendsGetsOnlyTheSignal)
{
    ScriptedGameKit& gameKit = InstallKit();
    SignIn();
    // Covers a friends list that is missing altogether and one that is present but empty. Both are
    // answered as a success.
    for (const std::optional<std::vector<std::string>>& friends :
         {std::optional<std::vector<std::string>>(), std::optional(std::vector<std::string>{})})
    {
        Calls().clear();
        gameKit.friendIDs = friends;
        LoadFriends();
        Frames(2);
        EXPECT_EQ(Calls(), (Log{"TriggerFriendsCallbackWrapper(1)"}));
    }
    // With no identifiers to look up, the player request is skipped and not sent with an empty
    // list.
    EXPECT_TRUE(gameKit.playerLoads.empty());
}

TEST_F(GameCenterBindings, UsersLoadInOrderAndAFailedLoadOnlySignals)
{
    ScriptedGameKit& gameKit = InstallKit();
    // An image without a size in points still gives the file's pixels.
    gameKit.players["u1"] = Player("u1", "Cy", {GameKitImage{0.0f, 0.0f, Png(1, 1)}, std::nullopt});
    // The kit has no player called "unknown", so only one record comes back: ClearUsers gets 1,
    // not 2, and the indices count the players found, not the identifiers asked for. No sign-in is
    // needed for this request.
    LoadUsers({"u1", "unknown"});
    Frames(3);
    EXPECT_EQ(Calls(),
              (Log{"ClearUsers(1)", "SetUser(Cy u1 0 null,0)", "SetUserImage(1x1,0)", "TriggerUsersCallbackWrapper()"}));
    EXPECT_EQ(gameKit.playerLoads, (std::vector<std::vector<std::string>>{{"u1", "unknown"}}));

    Calls().clear();
    gameKit.playersFailure = GameKitError{"offline"};
    LoadUsers({"u1"});
    LoadUsers({});
    Frames(3);
    // Neither load calls ClearUsers, so the script hears only that the request has ended.
    EXPECT_EQ(Calls(), (Log{"TriggerUsersCallbackWrapper()", "TriggerUsersCallbackWrapper()"}));
}

TEST_F(GameCenterBindings, OverlappingLoadsCountTheirOwnPhotos)
{
    ScriptedGameKit& gameKit = InstallKit();
    SignIn();
    // Two photos here against one for the user load below. If both loads shared one count of
    // outstanding photos, a signal could go out before its own photos had arrived.
    gameKit.friendIDs = std::vector<std::string>{"f1", "f2"};
    gameKit.players["f1"] = Player("f1", "F1", {Photo(1, 1), std::nullopt});
    gameKit.players["f2"] = Player("f2", "F2", {Photo(1, 1), std::nullopt});
    gameKit.players["u1"] = Player("u1", "U1", {Photo(1, 1), std::nullopt});
    LoadFriends();
    Frame();  // the friends list is in; the players load
    LoadUsers({"u1"});
    Frame();  // both player lists are in; three photos load together
    Frames(4);
    // The order between the two loads isn't fixed, so the test counts entries and compares
    // positions instead of the whole log.
    auto count = [](const std::string& call) { return std::count(Calls().begin(), Calls().end(), call); };
    EXPECT_EQ(count("TriggerFriendsCallbackWrapper(1)"), 1);
    EXPECT_EQ(count("TriggerUsersCallbackWrapper()"), 1);
    // Each load's signal follows its own photos.
    const auto at = [](const std::string& call) { return std::find(Calls().begin(), Calls().end(), call); };
    // A missing entry is found at the end of the log. A missing photo therefore fails this check,
    // but a missing signal would pass it, which is why the counts above come first.
    EXPECT_LT(at("SetFriendImage(1x1,1)"), at("TriggerFriendsCallbackWrapper(1)"));
    EXPECT_LT(at("SetUserImage(1x1,0)"), at("TriggerUsersCallbackWrapper()"));
}

TEST_F(GameCenterBindings, APhotoThatIsNoPngGivesNoImageAndOneError)
{
    ScriptedGameKit& gameKit = InstallKit();
    SignIn();
    gameKit.friendIDs = std::vector<std::string>{"f1", "f2"};
    // Cut in half, the file still begins like a PNG but can't be decoded; the other photo has the
    // wrong format from its first byte.
    std::vector<uint8_t> truncated = Png(2, 2);
    truncated.resize(truncated.size() / 2);
    gameKit.players["f1"] = Player("f1", "F1", {GameKitImage{2, 2, {'G', 'I', 'F', '8', '9', 'a'}}, std::nullopt});
    gameKit.players["f2"] = Player("f2", "F2", {GameKitImage{2, 2, truncated}, std::nullopt});
    ConsoleCapture console;
    LoadFriends();
    Frames(4);
    // A photo that arrives but can't be decoded gives no image call at all, whereas a photo that
    // fails to load gives the placeholder. The signal comes either way, so such a photo must still
    // be counted as finished.
    EXPECT_EQ(Calls(), (Log{"ClearFriends(2)", "SetFriends(F1 f1 0 null,0)", "SetFriends(F2 f2 0 null,1)",
                            "TriggerFriendsCallbackWrapper(1)"}));
    EXPECT_EQ(ConsoleCapture::Count("is not a PNG image"), 2u) << ConsoleCapture::Text();
}

// ---- Achievements ----

TEST_F(GameCenterBindings, DescriptionsArriveWithTheImagesThatLoaded)
{
    ScriptedGameKit& gameKit = InstallKit();
    GameKitAchievementDescription first{"a1", "First", "Done", "Not yet", false, 10};
    GameKitAchievementDescription second{"a2", std::nullopt, std::nullopt, std::nullopt, true, 5};
    gameKit.descriptions = {first, second};
    // Only "a1" has an image. "a2" gets no image call and no placeholder, unlike a player whose
    // photo fails.
    gameKit.descriptionImages["a1"] = {Photo(3, 2), std::nullopt};
    LoadAchievementDescriptions();
    Frames(3);
    EXPECT_EQ(Calls(), (Log{"ClearAchievementDescriptions(2)", "SetAchievementDescription(a1,First,Done,Not yet,0,10,0)",
                            "SetAchievementDescription(a2,null,null,null,1,5,1)", "SetAchievementDescriptionImage(3x2,0)",
                            "TriggerAchievementDescriptionCallback()"}));

    Calls().clear();
    gameKit.descriptionsFailure = GameKitError{"offline"};
    ConsoleCapture console;
    LoadAchievementDescriptions();
    Frames(3);
    // A failure clears the script's list with a count of 0 and still signals, so a script waiting
    // for the callback is not left hanging.
    EXPECT_EQ(Calls(), (Log{"ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback()"}));
    EXPECT_EQ(ConsoleCapture::Count("Failed to load achievement descriptions offline"), 1u);
}

TEST_F(GameCenterBindings, AchievementsArriveAsRecordsAndAFailureAsAnEmptyArray)
{
    ScriptedGameKit& gameKit = InstallKit();
    // The two flags are completed and hidden, logged as "0 1" after the percentage.
    gameKit.achievements = {GameKitAchievement{"a1", 42.5, false, true, 1700000000.9}};
    LoadAchievements();
    Frame();
    EXPECT_EQ(Calls(), (Log{"AchievementCallbackWrapper([a1 42.5 0 1 1700000000])"}));

    Calls().clear();
    gameKit.achievementsFailure = GameKitError{"offline"};
    LoadAchievements();
    Frame();
    EXPECT_EQ(Calls(), (Log{"AchievementCallbackWrapper([])"}));
}

TEST_F(GameCenterBindings, ProgressIsReportedOnlyWhenItAdvancesAnUnfinishedAchievement)
{
    ScriptedGameKit& gameKit = InstallKit();
    // Loading these fills the cache that each report is checked against.
    gameKit.achievements = {GameKitAchievement{"sixty", 60.0}, GameKitAchievement{"done", 100.0},
                            GameKitAchievement{"ten", 10.0}};
    LoadAchievements();
    Frame();
    Calls().clear();
    // 50 is behind the cached 60, and "done" is already at 100, so both are answered with 0 from
    // the cache.
    ReportProgress("sixty", 50.0);
    ReportProgress("done", 50.0);
    EXPECT_TRUE(gameKit.reportedAchievements.empty()) << "nothing sent to the platform";
    ReportProgress("ten", 50.0);
    // Applies to reports made after it: "ten" has already gone out, and "new" is the one checked
    // for the banner.
    ShowDefaultAchievementBanner(true);
    ReportProgress("new", 5.0);
    Frames(4);
    EXPECT_EQ(Calls(), (Log{"ProgressCallbackWrapper(0)", "ProgressCallbackWrapper(0)", "ProgressCallbackWrapper(1)",
                            "ProgressCallbackWrapper(1)"}));
    ASSERT_EQ(gameKit.reportedAchievements.size(), 2u);
    EXPECT_EQ(gameKit.reportedAchievements[0].identifier, "ten");
    EXPECT_EQ(gameKit.reportedAchievements[0].percentComplete, 50.0);
    EXPECT_EQ(gameKit.reportedAchievements[1].identifier, "new");
    EXPECT_TRUE(gameKit.reportedAchievements[1].showsCompletionBanner);

    // The new achievement is cached: the same progress again is not needed.
    ReportProgress("new", 5.0);
    Frame();
    EXPECT_EQ(Calls().back(), "ProgressCallbackWrapper(0)");
    // All the reports were judged against the one load at the start of the test.
    EXPECT_EQ(gameKit.achievementLoads, 1);
}

TEST_F(GameCenterBindings, ProgressWithoutACacheLoadsTheAchievementsFirst)
{
    ScriptedGameKit& gameKit = InstallKit();
    gameKit.achievementsFailure = GameKitError{"offline"};
    // With nothing cached the report has to load the achievements before it can decide. When that
    // load fails the report is dropped, and no callback follows.
    ReportProgress("lap", 50.0);
    Frames(3);
    EXPECT_EQ(Calls(), Log{}) << "a failed load answers nothing";

    gameKit.achievementsFailure.reset();
    gameKit.achievements = {GameKitAchievement{"lap", 80.0}};
    ReportProgress("lap", 50.0);
    Frames(2);
    EXPECT_EQ(Calls(), (Log{"ProgressCallbackWrapper(0)"}));
    // The failed load left no cache behind, so the second report loaded again. It then found 80
    // cached against the reported 50 and sent nothing.
    EXPECT_EQ(gameKit.achievementLoads, 2);
    EXPECT_TRUE(gameKit.reportedAchievements.empty());
}

// ---- Scores and leaderboards ----

TEST_F(GameCenterBindings, PlatformScoresSplitTheValueAndArriveAfterAFailureToo)
{
    ScriptedGameKit& gameKit = InstallKit();
    // The expected log shows the value as "5 2", low half first: 2 times 2^32 plus 5.
    gameKit.scores = {GameKitScore{"laps", (int64_t(1) << 33) + 5, 1700000000.5, "8.6G", "G:1", 1}};
    ConsoleCapture console;
    LoadScores("laps");
    Frame();
    EXPECT_EQ(Calls(), (Log{"ScoreLoaderCallbackWrapper([{laps 5 2 1700000000 8.6G G:1 1}])"}));
    ASSERT_EQ(gameKit.leaderboardLoads.size(), 1u);

    Calls().clear();
    gameKit.scoresFailure = GameKitError{"offline"};
    LoadScores("laps");
    Frame();
    // The script gets an empty array and not null, so it can go through the result without a
    // check.
    EXPECT_EQ(Calls(), (Log{"ScoreLoaderCallbackWrapper([])"}));
    EXPECT_EQ(ConsoleCapture::Count("Failed to load scores offline"), 1u);
}

TEST_F(GameCenterBindings, ALeaderboardLoadFillsTheLeaderboardThenSignals)
{
    ScriptedGameKit& gameKit = InstallKit();
    gameKit.scores = {GameKitScore{"laps", 7, 10.0, "7", "G:2", 3}};
    gameKit.localPlayerScore = GameKitScore{"laps", -1, 20.0, std::nullopt, "G:1", 9};
    gameKit.leaderboardMaxRange = 40;
    GcLeaderboard* board = NewBoard();
    // With the completions held back, the load can't finish before the Loading check, which would
    // otherwise race with the worker thread.
    gameKit.HoldCompletions();
    BoardLoadScores(board, "laps", 3, 5, 1, 0);
    EXPECT_TRUE(BoardLoading(board));
    gameKit.ReleaseCompletions();
    Frame();
    EXPECT_FALSE(BoardLoading(board));
    // The leaderboard is filled completely before the signal, so a script may read it in its
    // callback. The score of -1 shows as -1 in both halves, and the kit's missing title arrives as
    // an empty string.
    EXPECT_EQ(Calls(), (Log{"SetScores([{laps 7 0 10 7 G:2 3}])", "SetLocalScore({laps -1 -1 20 null G:1 9})",
                            "SetMaxRange(40)", "SetTitle()", "LeaderboardCallbackWrapper(1)"}));
    // The kit keeps only weak references to its leaderboards. Locking works here because the
    // script object's holder still keeps this one alive.
    const std::shared_ptr<GameKitLeaderboard> asked = gameKit.leaderboardLoads.at(0).lock();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->category, "laps");
    EXPECT_EQ(asked->rangeStart, 3);
    EXPECT_EQ(asked->rangeLength, 5);
    EXPECT_EQ(asked->playerScope, 1);
    EXPECT_EQ(asked->timeScope, 0);
    EXPECT_FALSE(asked->playerIDs.has_value());

    Calls().clear();
    BoardLoadScoresWithUsers(board, "laps", 1, {});
    const std::shared_ptr<GameKitLeaderboard> restricted = gameKit.leaderboardLoads.at(1).lock();
    ASSERT_NE(restricted, nullptr);
    EXPECT_EQ(restricted->playerIDs, std::vector<std::string>{}) << "restricted to no users";
    EXPECT_EQ(restricted->rangeStart, 1);
    EXPECT_EQ(restricted->rangeLength, 10);
    EXPECT_EQ(restricted->playerScope, 0);
    EXPECT_EQ(restricted->timeScope, 1);
    BoardDispose(board);
}

TEST_F(GameCenterBindings, AFailedLeaderboardLoadSignalsZeroAndSetsNothing)
{
    ScriptedGameKit& gameKit = InstallKit();
    gameKit.scoresFailure = GameKitError{"offline"};
    GcLeaderboard* board = NewBoard();
    ConsoleCapture console;
    BoardLoadScores(board, "laps", 1, 10, 0, 2);
    Frame();
    // Only the signal arrives. This differs from the platform's LoadScores, which answers a
    // failure with an empty array.
    EXPECT_EQ(Calls(), (Log{"LeaderboardCallbackWrapper(0)"}));
    BoardDispose(board);
}

TEST_F(GameCenterBindings, DisposingTwiceReleasesTheLeaderboardOnce)
{
    ScriptedGameKit& gameKit = InstallKit();
    GcLeaderboard* board = NewBoard();
    BoardLoadScores(board, "laps", 1, 10, 0, 2);
    Frame();
    EXPECT_NE(board->m_InternalLeaderboard, nullptr);
    // A weak pointer watches the leaderboard without keeping it alive. It is still valid after the
    // load has ended and expires with Dispose, so the holder was its last owner.
    const std::weak_ptr<GameKitLeaderboard> leaderboard = gameKit.leaderboardLoads.at(0);
    EXPECT_FALSE(leaderboard.expired());
    BoardDispose(board);
    EXPECT_EQ(board->m_InternalLeaderboard, nullptr);
    EXPECT_TRUE(leaderboard.expired());
    // The first call left the field null, so the second finds nothing to release; Loading also
    // answers false for a null holder.
    BoardDispose(board);
    EXPECT_EQ(board->m_InternalLeaderboard, nullptr);
    EXPECT_FALSE(BoardLoading(board));
}

TEST_F(GameCenterBindings, ANewLoadOrDisposeWhileLoadingLeavesTheLoadNothingToWriteInto)
{
    ScriptedGameKit& gameKit = InstallKit();
    gameKit.scores = {GameKitScore{"laps", 1, 0.0, "1", "G:2", 1}};
    GcLeaderboard* board = NewBoard();
    gameKit.HoldCompletions();
    BoardLoadScores(board, "laps", 1, 10, 0, 2);
    // Kept only to compare addresses; the next load releases this holder, so it must not be
    // followed afterwards.
    void* firstHolder = board->m_InternalLeaderboard;
    BoardLoadScores(board, "laps", 1, 10, 0, 2);  // the first holder is released
    EXPECT_NE(board->m_InternalLeaderboard, firstHolder);
    BoardDispose(board);  // while both loads are in flight
    EXPECT_EQ(board->m_InternalLeaderboard, nullptr);
    gameKit.ReleaseCompletions();
    Frames(3);
    // The loads end as signals only: the object holds neither holder.
    EXPECT_EQ(Calls(), (Log{"LeaderboardCallbackWrapper(1)", "LeaderboardCallbackWrapper(1)"}));
    for (const std::weak_ptr<GameKitLeaderboard>& leaderboard : gameKit.leaderboardLoads)
        EXPECT_TRUE(leaderboard.expired());
}

// ---- Screens ----

TEST_F(GameCenterBindings, ScreensArePresentedAndDismissedWhenThePlayerIsDone)
{
    ScriptedGameKit& gameKit = InstallKit();
    ShowAchievementsUI();
    ShowLeaderboardUI();
    ShowSpecificLeaderboardUI("laps", 1);
    ASSERT_EQ(gameKit.presentedScreens.size(), 3u);
    EXPECT_FALSE(gameKit.presentedScreens[1]->category.has_value());
    EXPECT_EQ(gameKit.presentedScreens[2]->category, "laps");
    EXPECT_EQ(gameKit.presentedScreens[2]->timeScope, 1);
    // Finishes the first and third screens and leaves the second open, which shows that each
    // screen's callback dismisses that screen and not just the latest one.
    gameKit.presentedScreens[0]->didFinish();
    gameKit.presentedScreens[2]->didFinish();
    EXPECT_EQ(gameKit.dismissedScreens, (std::vector<GameKitScreenRef>{gameKit.presentedScreens[0],
                                                                      gameKit.presentedScreens[2]}));

    gameKit.screensAvailable = false;
    ShowAchievementsUI();
    ShowLeaderboardUI();
    // Still the three from before: when the kit has no screens to offer, the requests are ignored.
    EXPECT_EQ(gameKit.presentedScreens.size(), 3u);
}
