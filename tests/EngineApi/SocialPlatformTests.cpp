// orvane-test: engine-api
// orvane-test: own-program (the Game Center rows are replaced by recording doubles for the whole program)
// The script-side social platform over Game Center against doubles of its
// engine rows: which requests check the sign-in, how the engine's answers
// (delivered by name, as the engine's Game Center layer delivers them)
// become the platform's data and reach the callbacks, one answer per
// request, and leaderboard loads that are let go once answered.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptCallArgs.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/social/GameCenterScriptCalls.h"
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GameCenterPlatform.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace Gc = OrvaneEngine::SocialPlatforms::GameCenter;
using Gc::GameCenterPlatform;
using OrvaneEngine::Texture2D;
using OrvaneEngine::SocialPlatforms::SocialAchievement;
using OrvaneEngine::SocialPlatforms::SocialAchievementDescription;
using OrvaneEngine::SocialPlatforms::SocialLeaderboard;
using OrvaneEngine::SocialPlatforms::SocialScore;
using OrvaneEngine::SocialPlatforms::SocialUserProfile;

// The engine writes its records where the script records read them.
static_assert(sizeof(Gc::GcUserProfileData) == sizeof(GameCenterUserProfileRecord));
// Equal sizes alone would miss two fields that traded places, so each pair also compares the
// offset of the record's last member. Padding or a field added on one side moves that offset and
// stops the build.
static_assert(offsetof(Gc::GcUserProfileData, m_Image) == offsetof(GameCenterUserProfileRecord, image));
static_assert(sizeof(Gc::GcAchievementDescriptionData) == sizeof(GameCenterAchievementDescriptionRecord));
static_assert(offsetof(Gc::GcAchievementDescriptionData, m_Points) ==
              offsetof(GameCenterAchievementDescriptionRecord, points));
static_assert(sizeof(Gc::GcAchievementData) == sizeof(GameCenterAchievementRecord));
static_assert(offsetof(Gc::GcAchievementData, m_LastReportedDate) ==
              offsetof(GameCenterAchievementRecord, lastReportedDate));
static_assert(sizeof(Gc::GcScoreData) == sizeof(GameCenterScoreRecord));
static_assert(offsetof(Gc::GcScoreData, m_Rank) == offsetof(GameCenterScoreRecord, rank));

namespace SocialPlatformTests {

// A null string is logged as the word null, so it shows up in a failed comparison and no null
// pointer is read.
std::string Text(ScriptString* text) { return text == nullptr ? "null" : ScriptStringToUtf8(text); }
ScriptString* Str(const char* text) { return ScriptString::NewUtf8(text); }

// What the engine rows and the callbacks were called with, and what the
// rows answer.
struct Rows {
    // One log takes both the engine rows and the callbacks, so a single vector comparison checks
    // what was called and in which order. It is static because the doubles are plain function
    // pointers and can carry no state of their own.
    static inline std::vector<std::string> calls;
    // Read by the double at the moment of the call, so a test can change the sign-in state after
    // the rows are registered.
    static inline int32_t authenticated = 0;
    static inline int32_t loading = 0;
    // The object the last leaderboard load row was called on. The platform makes it internally, so
    // this is how a test gets hold of it to deliver scores, title and range.
    static inline ScriptObject* lastRequest = nullptr;

    static void Log(const std::string& line) { calls.push_back(line); }
};

// Writes the strings space-separated in brackets, as in [G:1 G:2]. A null array gives [] just as
// an empty one does, while a null element inside gives null. The cast holds only for string
// arrays.
std::string Joined(ScriptArray* texts)
{
    std::string joined;
    for (intptr_t i = 0; texts != nullptr && i < static_cast<intptr_t>(texts->Length()); ++i)
        joined += (i > 0 ? " " : "") + Text((*static_cast<Array<ScriptString*>*>(texts))[static_cast<uintptr_t>(i)]);
    return "[" + joined + "]";
}

// Joins the pieces into the row's full name, such as
// OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading. The registry is keyed by this
// text, so a misspelt member compiles but replaces nothing.
#define GC_ROW(klass, member) "OrvaneEngine.SocialPlatforms.GameCenter." #klass "::" #member
// For rows without arguments or result. The unary plus turns the captureless lambda into a
// function pointer, which the cast needs. The row only logs its own name, so the request stays
// open until the test delivers an answer.
#define GC_LOGGING_ROW(member)                                                                            \
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, member),                                            \
                           reinterpret_cast<ScriptCallableFunction>(+[]() { Rows::Log(#member); }))

// Replaces the rows before the script side's first call, so that its slots
// keep the doubles.
void InstallDoubles()
{
    // SetUp runs for every test, but the registration is global to the process and is done once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Flags cross this boundary as 32-bit integers, so the double returns int32_t and not bool. It
    // logs nothing, which keeps sign-in checks out of the expected call lists.
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_Authenticated),
                           reinterpret_cast<ScriptCallableFunction>(+[]() -> int32_t { return Rows::authenticated; }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_UserName),
                           reinterpret_cast<ScriptCallableFunction>(+[]() { return Str("Racer"); }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_UserID),
                           reinterpret_cast<ScriptCallableFunction>(+[]() { return Str("G:42"); }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_Underage),
                           reinterpret_cast<ScriptCallableFunction>(+[]() -> int32_t { return 1; }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_UserImage),
                           reinterpret_cast<ScriptCallableFunction>(+[]() -> ScriptObject* { return nullptr; }));
    GC_LOGGING_ROW(Internal_Authenticate);
    GC_LOGGING_ROW(Internal_LoadFriends);
    GC_LOGGING_ROW(Internal_LoadAchievementDescriptions);
    GC_LOGGING_ROW(Internal_LoadAchievements);
    GC_LOGGING_ROW(Internal_ResetAllAchievements);
    // std::to_string prints a double with six decimals, so a progress of 50.0 would be logged as
    // 50.000000.
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_ReportProgress),
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptString* id, double progress) {
                               Rows::Log("Internal_ReportProgress " + Text(id) + " " + std::to_string(progress));
                           }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_ReportScore),
                           reinterpret_cast<ScriptCallableFunction>(+[](int64_t score, ScriptString* board) {
                               Rows::Log("Internal_ReportScore " + std::to_string(score) + " " + Text(board));
                           }));
    // The platform's own load by category. The leaderboard class has a row with the same member
    // name, whose log lines start with GcLeaderboard. to keep the two apart.
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_LoadScores),
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptString* category) {
                               Rows::Log("Internal_LoadScores " + Text(category));
                           }));
    RegisterScriptCallable(GC_ROW(GameCenterPlatform, Internal_LoadUsers),
                           reinterpret_cast<ScriptCallableFunction>(
                               +[](ScriptArray* ids) { Rows::Log("Internal_LoadUsers " + Joined(ids)); }));
    // The logged numbers follow the parameter order: from, count, user scope, time scope. A range
    // of 3 and 5 with scopes 1 and 0 reads laps 3 5 1 0.
    RegisterScriptCallable(
        GC_ROW(GcLeaderboard, Internal_LoadScores),
        reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject* self, ScriptString* id, int32_t from, int32_t count,
                                                     int32_t userScope, int32_t timeScope) {
            Rows::lastRequest = self;
            Rows::Log("GcLeaderboard.Internal_LoadScores " + Text(id) + " " + std::to_string(from) + " " +
                      std::to_string(count) + " " + std::to_string(userScope) + " " + std::to_string(timeScope));
        }));
    RegisterScriptCallable(GC_ROW(GcLeaderboard, Internal_LoadScoresWithUsers),
                           reinterpret_cast<ScriptCallableFunction>(
                               +[](ScriptObject* self, ScriptString* id, int32_t timeScope, ScriptArray* ids) {
                                   Rows::lastRequest = self;
                                   Rows::Log("GcLeaderboard.Internal_LoadScoresWithUsers " + Text(id) + " " +
                                             std::to_string(timeScope) + " " + Joined(ids));
                               }));
    // Logs as well as answers, so a test can tell a false that came from asking the engine from a
    // false given without asking.
    RegisterScriptCallable(GC_ROW(GcLeaderboard, Loading),
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject*) -> int32_t {
                               Rows::Log("GcLeaderboard.Loading");
                               return Rows::loading;
                           }));
    // Does nothing and logs nothing, so the expected call lists do not depend on when a load
    // object is released.
    RegisterScriptCallable(GC_ROW(GcLeaderboard, Dispose),
                           reinterpret_cast<ScriptCallableFunction>(+[](ScriptObject*) {}));
}

// ---- Callbacks that log what they hear ----

// Logs "first <result>" or "callback <result>".
GameCenterPlatform::BoolCallback* BoolLogger(const char* name)
{
    // The lambdas must be captureless to become function pointers, so the name cannot be passed
    // into them and each label needs its own. Any name other than first is logged as callback.
    if (std::string(name) == "first")
        return GameCenterPlatform::BoolCallback::New(
            +[](bool ok) { Rows::Log(std::string("first ") + (ok ? "true" : "false")); });
    return GameCenterPlatform::BoolCallback::New(
        +[](bool ok) { Rows::Log(std::string("callback ") + (ok ? "true" : "false")); });
}

// "Namespace.Class" of what the call raised; "" when nothing was.
template <class Call>
std::string RaisedClass(Call&& call)
{
    // The raised text has the form class, colon, message, and the cut is at the first colon.
    // Without a colon find returns npos and substr keeps the whole text, so an empty result stays
    // empty.
    const std::string raised = RaisedBy(call);
    return raised.substr(0, raised.find(':'));
}

// Keeps null apart from an empty array: null gives the word null, an empty array gives 0. The
// tests that expect 0 therefore also prove that the callback got a real array.
template <class Element>
std::string Count(Array<Element*>* array)
{
    return array == nullptr ? "null" : std::to_string(array->Count());
}

// The platform's callback method of that name, with the arguments, as the
// engine's Game Center layer calls it.
void Deliver(const char* method, const ScriptArgumentFill& fill = {}) { InvokeGameCenterPlatform(method, fill); }
// Shorthand for callback methods that take a single integer, such as a result code or a slot
// count. Neither overload takes a platform object, so answers are not addressed to a particular
// instance.
void Deliver(const char* method, int32_t argument) { InvokeGameCenterPlatform(method, argument); }

class SocialPlatform : public ::testing::Test {
protected:
    // The order matters: the bindings must run before script objects can be made, and the doubles
    // must be in place before the new platform can call a row. The log is emptied so that no test
    // sees its predecessor's calls.
    void SetUp() override
    {
        StartScriptBindings();
        InstallDoubles();
        Rows::calls.clear();
        platform = GameCenterPlatform::New();
    }

    // Sets the engine's answer and checks that it reaches the script-side local user, since the
    // checked requests depend on it. The log is cleared last, so a test's expected list starts
    // with its own first request.
    void SignIn()
    {
        Rows::authenticated = 1;
        ASSERT_TRUE(platform->get_localUser()->get_authenticated());
        Rows::calls.clear();
    }

    GameCenterPlatform* platform = nullptr;
};

}  // namespace SocialPlatformTests

using namespace SocialPlatformTests;

TEST_F(SocialPlatform, TheCommonClassesFindThePlatformAndItsRecords)
{
    // Compares class identity: the engine's cached entries must be the very classes the script
    // types resolve to.
    const CommonScriptClasses& common = ScriptingManagerInstance().GetCommonClasses();
    EXPECT_EQ(common.gameCenterPlatform, ScriptClassOf<GameCenterPlatform*>());
    EXPECT_EQ(common.gcAchievementData, ScriptClassOf<Gc::GcAchievementData>());
    EXPECT_EQ(common.gcAchievementDescriptionData, ScriptClassOf<Gc::GcAchievementDescriptionData>());
    EXPECT_EQ(common.gcScoreData, ScriptClassOf<Gc::GcScoreData>());
    EXPECT_EQ(common.gcUserProfileData, ScriptClassOf<Gc::GcUserProfileData>());
}

TEST_F(SocialPlatform, WithoutSignInTheCheckedRequestsAnswerAtOnceAndReachNoEngineRow)
{
    struct Case {
        const char* request;
        std::function<void()> call;
        const char* answer;
    };
    // These callbacks log the number of entries they got. A refused request is expected to pass an
    // empty array, logged as 0, and not null.
    auto* profiles = GameCenterPlatform::ProfilesCallback::New(
        +[](Array<SocialUserProfile*>* users) { Rows::Log("profiles " + Count(users)); });
    auto* descriptions = GameCenterPlatform::AchievementDescriptionsCallback::New(
        +[](Array<SocialAchievementDescription*>* found) { Rows::Log("descriptions " + Count(found)); });
    auto* achievements = GameCenterPlatform::AchievementsCallback::New(
        +[](Array<SocialAchievement*>* found) { Rows::Log("achievements " + Count(found)); });
    auto* scores = GameCenterPlatform::ScoresCallback::New(
        +[](Array<SocialScore*>* found) { Rows::Log("scores " + Count(found)); });
    SocialLeaderboard* board = platform->CreateLeaderboard();
    // Each answer is the only log entry expected. Had a request gone on to the engine, its double
    // would have added a second entry and the comparison would fail.
    const Case cases[] = {
        {"ReportScore", [&] { platform->ReportScore(7, Str("laps"), BoolLogger("callback")); }, "callback false"},
        {"ReportProgress", [&] { platform->ReportProgress(Str("a"), 50.0, BoolLogger("callback")); }, "callback false"},
        {"LoadScores(board)", [&] { platform->LoadScores(board, BoolLogger("callback")); }, "callback false"},
        {"LoadScores(category)", [&] { platform->LoadScores(Str("laps"), scores); }, "scores 0"},
        {"LoadUsers", [&] { platform->LoadUsers(Array<ScriptString*>::New(1), profiles); }, "profiles 0"},
        {"LoadAchievements", [&] { platform->LoadAchievements(achievements); }, "achievements 0"},
        {"LoadAchievementDescriptions", [&] { platform->LoadAchievementDescriptions(descriptions); },
         "descriptions 0"},
    };
    for (const Case& c : cases)
    {
        // A capture per case ties the count of one message to that request alone.
        ConsoleCapture capture;
        Rows::calls.clear();
        c.call();
        EXPECT_EQ(Rows::calls, (std::vector<std::string>{c.answer})) << c.request;
        EXPECT_EQ(ConsoleCapture::Count("not authenticated"), 1u) << c.request;
    }
    Rows::calls.clear();
    // The Loading double would have logged a question, so the empty log shows that false was
    // decided without the engine.
    EXPECT_FALSE(platform->GetLoading(board));
    EXPECT_TRUE(Rows::calls.empty()) << "no load is asked about";
    // Friends and the reset reach the engine, which answers for itself.
    platform->LoadFriends(platform->get_localUser(), BoolLogger("callback"));
    // No answer is delivered here, so the two row names stand alone in the log and neither
    // callback has been heard.
    platform->ResetAllAchievements(BoolLogger("callback"));
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"Internal_LoadFriends", "Internal_ResetAllAchievements"}));
}

TEST_F(SocialPlatform, OnlyASignInResultOfOneSucceedsAndItFillsTheLocalUser)
{
    struct Case {
        int32_t result;
        const char* heard;
    };
    // The 2 shows that success is tested as equal to 1 and not as non-zero. The successful case
    // comes last because the checks after the loop need the user signed in.
    const Case cases[] = {{0, "callback false"}, {2, "callback false"}, {1, "callback true"}};
    for (const Case& c : cases)
    {
        Rows::calls.clear();
        // Keeps the engine's own sign-in state in step with the result about to be delivered.
        Rows::authenticated = c.result == 1 ? 1 : 0;
        platform->Authenticate(platform->get_localUser(), BoolLogger("callback"));
        Deliver("AuthenticateCallbackWrapper", c.result);
        EXPECT_EQ(Rows::calls, (std::vector<std::string>{"Internal_Authenticate", c.heard})) << c.result;
    }
    OrvaneEngine::SocialPlatforms::SocialLocalUser* user = platform->get_localUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Text(user->get_userName()), "Racer");
    EXPECT_EQ(Text(user->get_id()), "G:42");
    EXPECT_TRUE(user->get_underage());
    // An answer with no callback waiting changes nothing.
    Rows::calls.clear();
    // The callback was dropped when it was answered, so a repeated delivery must not call it
    // again.
    Deliver("AuthenticateCallbackWrapper", 1);
    EXPECT_TRUE(Rows::calls.empty());
}

TEST_F(SocialPlatform, ASecondRequestOfAKindFirstAnswersTheOneItReplaces)
{
    SignIn();
    // Traced: the 10 is sent and first waits. The request for 20 answers first with false before
    // its own row is called. The first delivery then gives callback true, and the second finds
    // nobody waiting.
    platform->ReportScore(10, Str("laps"), BoolLogger("first"));
    platform->ReportScore(20, Str("laps"), BoolLogger("callback"));
    Deliver("ScoreCallbackWrapper", 1);
    Deliver("ScoreCallbackWrapper", 1);
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"Internal_ReportScore 10 laps", "first false",
                                                     "Internal_ReportScore 20 laps", "callback true"}))
        << "each caller hears once; the replaced one with its failure";
    Rows::calls.clear();
    auto* achievements = GameCenterPlatform::AchievementsCallback::New(
        +[](Array<SocialAchievement*>* found) { Rows::Log("achievements " + Count(found)); });
    // The same rule for a request that answers with an array: the replaced caller gets an empty
    // one, logged as achievements 0. The second request is left waiting.
    platform->LoadAchievements(achievements);
    platform->LoadAchievements(achievements);
    EXPECT_EQ(Rows::calls,
              (std::vector<std::string>{"Internal_LoadAchievements", "achievements 0", "Internal_LoadAchievements"}));
}

TEST_F(SocialPlatform, AchievementsAreConvertedAndAnEmptyAnswerIsLogged)
{
    SignIn();
    // Static so that the captureless callback can store the achievement for the checks after
    // delivery.
    static SocialAchievement* heard = nullptr;
    auto* callback = GameCenterPlatform::AchievementsCallback::New(+[](Array<SocialAchievement*>* found) {
        Rows::Log("achievements " + Count(found));
        heard = found->Count() > 0 ? (*found)[0] : nullptr;
    });
    {
        // An empty answer still reaches the callback with 0 entries and also leaves one console
        // message.
        ConsoleCapture capture;
        platform->LoadAchievements(callback);
        Deliver("AchievementCallbackWrapper",
                [](ScriptCallArgs& arguments) { arguments.AddArray(Array<Gc::GcAchievementData>::New(0)); });
        EXPECT_EQ(ConsoleCapture::Count("no achievements"), 1u);
    }
    auto* records = Array<Gc::GcAchievementData>::New(1);
    (*records)[0] = Gc::GcAchievementData{Str("fast-lap"), 62.5, 1, 0, 86400};
    platform->LoadAchievements(callback);
    Deliver("AchievementCallbackWrapper", [records](ScriptCallArgs& arguments) { arguments.AddArray(records); });
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"Internal_LoadAchievements", "achievements 0",
                                                     "Internal_LoadAchievements", "achievements 1"}));
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(Text(heard->get_id()), "fast-lap");
    EXPECT_EQ(heard->get_percentCompleted(), 62.5);
    EXPECT_TRUE(heard->get_completed());
    EXPECT_FALSE(heard->get_hidden());
    EXPECT_EQ(heard->get_lastReportedDate(), 86400);
    // The fields are id, percentage with six decimals, completed, hidden and date. The date counts
    // seconds from the start of 1970, so 86400 is exactly one day later.
    EXPECT_EQ(Text(heard->ToString()), "fast-lap - 62.500000 - True - False - 1970-01-02 00:00:00");
}

TEST_F(SocialPlatform, AScoreValueJoinsItsHighHalfAndItsUnsignedLowHalf)
{
    SignIn();
    struct Case {
        int32_t low;
        int32_t high;
        int64_t value;
    };
    // The value is high times 2^32 plus low read as unsigned. Low -1 with high 0 gives 4294967295,
    // where sign extension would give -1. With high -1 the sum is -4294967296 + 4294967295 = -1,
    // and high INT32_MIN with low 0 gives INT64_MIN.
    const Case cases[] = {
        {-1, 0, 4294967295LL}, {0, 1, 4294967296LL}, {-1, -1, -1}, {5, 0, 5}, {0, INT32_MIN, INT64_MIN}};
    static std::vector<SocialScore*> heard;
    auto* callback = GameCenterPlatform::ScoresCallback::New(+[](Array<SocialScore*>* found) {
        for (int32_t i = 0; i < found->Count(); ++i)
            heard.push_back((*found)[static_cast<uintptr_t>(i)]);
    });
    auto* records = Array<Gc::GcScoreData>::New(std::size(cases));
    // Ranks start at 1, so the first record has rank 1. Its date of 60 seconds becomes 00:01:00 in
    // the text checked below, which leaves out the formatted value 1:00.
    for (size_t i = 0; i < std::size(cases); ++i)
        (*records)[i] = Gc::GcScoreData{Str("laps"), cases[i].low, cases[i].high, 60, Str("1:00"), Str("G:7"),
                                        static_cast<int32_t>(i + 1)};
    platform->LoadScores(Str("laps"), callback);
    Deliver("ScoreLoaderCallbackWrapper", [records](ScriptCallArgs& arguments) { arguments.AddArray(records); });
    ASSERT_EQ(heard.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(heard[i]->get_value(), cases[i].value) << cases[i].low << " " << cases[i].high;
    EXPECT_EQ(Text(heard[0]->ToString()),
              "Rank: '1' Value: '4294967295' Category: 'laps' PlayerID: 'G:7' Date: '1970-01-01 00:01:00'");
}

TEST_F(SocialPlatform, ALeaderboardLoadsByItsPlayersOrByItsRangeAndScopes)
{
    SignIn();
    SocialLeaderboard* byRange = platform->CreateLeaderboard();
    byRange->set_id(Str("laps"));
    // Range and scopes all differ from the defaults and from each other, so a swapped or forgotten
    // argument would show in the log.
    byRange->set_range({3, 5});
    byRange->set_userScope(1);
    byRange->set_timeScope(0);
    platform->LoadScores(byRange, BoolLogger("callback"));
    SocialLeaderboard* byPlayers = platform->CreateLeaderboard();
    byPlayers->set_id(Str("laps"));
    auto* ids = Array<ScriptString*>::New(2);
    (*ids)[0] = Str("G:1");
    (*ids)[1] = Str("G:2");
    // A player filter switches the load to the other row, which takes the ids and the time scope
    // but neither range nor user scope.
    byPlayers->SetUserFilter(ids);
    byPlayers->set_timeScope(1);
    platform->LoadScores(byPlayers, BoolLogger("callback"));
    // The callback false in the middle belongs to the first board: the second load replaced it
    // while it was still waiting, even though the boards differ.
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"GcLeaderboard.Internal_LoadScores laps 3 5 1 0", "callback false",
                                                     "GcLeaderboard.Internal_LoadScoresWithUsers laps 1 [G:1 G:2]"}));
    // The defaults: ranks 1 to 10 of all players, all time.
    Rows::calls.clear();
    // A null callback is accepted. The callback false logged here is the previous board's,
    // answered because this load replaces it. A board without an id is sent as unknown.
    platform->LoadScores(platform->CreateLeaderboard(), nullptr);
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"callback false",
                                                     "GcLeaderboard.Internal_LoadScores unknown 1 10 0 2"}));
    // The parameter type accepts an achievement, so the mismatch is found only at run time, by the
    // cast to a leaderboard.
    EXPECT_EQ(RaisedClass([&] { platform->LoadScores(platform->CreateAchievement(), nullptr); }),
              "System.InvalidCastException");
}

TEST_F(SocialPlatform, ALoadIsAskedAboutUntilItHasAnsweredAndThenLetGo)
{
    SignIn();
    SocialLeaderboard* board = platform->CreateLeaderboard();
    EXPECT_FALSE(platform->GetLoading(board)) << "never loaded";
    Rows::loading = 1;
    platform->LoadScores(board, BoolLogger("callback"));
    // Taken right after the load, because the next leaderboard load overwrites lastRequest.
    ScriptObject* request = Rows::lastRequest;
    EXPECT_TRUE(platform->GetLoading(board));
    // The engine delivers what the load found, then its answer.
    Rows::loading = 0;
    auto* scores = Array<Gc::GcScoreData>::New(1);
    (*scores)[0] = Gc::GcScoreData{Str("laps"), 90, 0, 0, Str("1:30"), Str("G:9"), 1};
    // The results go to the internal load object, not to the board. The checks below read them
    // from the board, which shows that the two are connected.
    InvokeOnScriptObject(request, "SetScores", [scores](ScriptCallArgs& arguments) { arguments.AddArray(scores); });
    InvokeOnScriptObject(request, "SetTitle", [](ScriptCallArgs& arguments) { arguments.AddString("Laps"); });
    InvokeOnScriptObject(request, "SetMaxRange", [](ScriptCallArgs& arguments) { arguments.AddInt(40); });
    // Leaves only what the answer itself causes: the platform asks once whether the load still
    // runs, hears 0, and then calls the callback.
    Rows::calls.clear();
    Deliver("LeaderboardCallbackWrapper", 1);
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"GcLeaderboard.Loading", "callback true"}));
    EXPECT_EQ(Text(board->ToString()), "ID: 'unknown' Title: 'Laps' Loading: 'False' Range: [1,10] MaxRange: '40' "
                                       "Scores: '1' UserScope: '0' TimeScope: '2' UserFilter: '0'");
    EXPECT_EQ((*board->get_scores())[0]->get_value(), 90);
    Rows::calls.clear();
    // With the load let go there is nothing to ask about, so the Loading double must not be
    // reached. The same silence marks the release after the failed load below.
    EXPECT_FALSE(platform->GetLoading(board));
    EXPECT_TRUE(Rows::calls.empty()) << "the answered load was let go";

    // A failed load delivers nothing: it is let go at the next answer, by
    // when whatever it queued has been delivered.
    platform->LoadScores(board, BoolLogger("callback"));
    Deliver("LeaderboardCallbackWrapper", 0);
    EXPECT_FALSE(platform->GetLoading(board));
    // No callback is waiting any more, yet this second answer still matters: it is the one that
    // releases the failed load.
    Deliver("LeaderboardCallbackWrapper", 0);
    Rows::calls.clear();
    EXPECT_FALSE(platform->GetLoading(board));
    EXPECT_TRUE(Rows::calls.empty());
}

TEST_F(SocialPlatform, DescriptionsFillTheCacheWhoseIndicesAreChecked)
{
    SignIn();
    // Static so that the captureless callback can hand the whole array to the checks below.
    static Array<SocialAchievementDescription*>* heard = nullptr;
    platform->LoadAchievementDescriptions(GameCenterPlatform::AchievementDescriptionsCallback::New(
        +[](Array<SocialAchievementDescription*>* found) { heard = found; }));
    // Makes room for two descriptions, so 0 and 1 are the valid indices from here on. Only slot 1
    // is filled, which leaves slot 0 for the null case.
    Deliver("ClearAchievementDescriptions", 2);
    Gc::GcAchievementDescriptionData record{Str("fast-lap"), Str("Fast lap"), nullptr, Str("Done"), Str("Not yet"), 1,
                                            25};
    // The record is passed by address, so it has to stay alive until Deliver returns.
    Deliver("SetAchievementDescription", [&record](ScriptCallArgs& arguments) {
        arguments.AddValuePointer(&record);
        arguments.AddInt(1);
    });
    // Index 2 is the first one past the end and -1 lies before the start. Both are called
    // directly, not through Deliver, so that RaisedBy can catch the exception.
    EXPECT_EQ(RaisedBy([&] { GameCenterPlatform::SetAchievementDescription(record, 2); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
    EXPECT_EQ(RaisedBy([&] { GameCenterPlatform::SetAchievementDescription(record, -1); }),
              "System.IndexOutOfRangeException:Index was outside the bounds of the array.");
    Texture2D* image = Texture2D::New(4, 4);
    {
        ConsoleCapture capture;
        // Unlike a description, an image with an index out of range raises nothing: it is dropped
        // with a console message.
        GameCenterPlatform::SetAchievementDescriptionImage(image, 2);
        EXPECT_EQ(ConsoleCapture::Count("no achievement description at index 2"), 1u);
    }
    GameCenterPlatform::SetAchievementDescriptionImage(image, 1);
    EXPECT_EQ(RaisedClass([&] { GameCenterPlatform::SetAchievementDescriptionImage(image, 0); }),
              "System.NullReferenceException")
        << "an image for a slot never filled";
    // Hands over the cache as it stands. The count is 2 although slot 0 was never filled, so a
    // receiver has to expect null entries.
    Deliver("TriggerAchievementDescriptionCallback");
    ASSERT_NE(heard, nullptr);
    ASSERT_EQ(heard->Count(), 2);
    SocialAchievementDescription* description = (*heard)[1];
    // The order is id, title, achieved text, unachieved text, points, hidden. The record's hidden
    // value of 1 is printed as True.
    EXPECT_EQ(Text(description->ToString()), "fast-lap - Fast lap - Done - Not yet - 25 - True");
    EXPECT_EQ(description->get_image(), image);
}

TEST_F(SocialPlatform, FriendsBecomeTheLocalUsersFriends)
{
    SignIn();
    platform->LoadFriends(platform->get_localUser(), BoolLogger("callback"));
    Deliver("ClearFriends", 2);
    // The name serves as both user name and id, which is why it appears twice in the expected
    // texts. The friend flag stays an integer so that values other than 0 and 1 can be sent.
    auto add = [](const char* name, int32_t isFriend, int32_t index) {
        Gc::GcUserProfileData record{Str(name), Str(name), isFriend, nullptr};
        Deliver("SetFriends", [&record, index](ScriptCallArgs& arguments) {
            arguments.AddValuePointer(&record);
            arguments.AddInt(index);
        });
    };
    add("Ann", 1, 0);
    add("Bob", 2, 1);
    Texture2D* photo = Texture2D::New(4, 4);
    {
        ConsoleCapture capture;
        // Two slots were made, so index 2 is one too far. Here that gives a console message and no
        // exception, and the friend count below stays at 2.
        add("Cid", 1, 2);
        GameCenterPlatform::SetFriendImage(photo, 5);
        EXPECT_EQ(ConsoleCapture::Count("Game Center:"), 3u) << "one for the record, two for the image";
    }
    GameCenterPlatform::SetFriendImage(photo, 0);
    // Until this call the friends have only been collected. It answers the waiting callback, and
    // the local user's list is read after it.
    Deliver("TriggerFriendsCallbackWrapper", 1);
    EXPECT_EQ(Rows::calls, (std::vector<std::string>{"Internal_LoadFriends", "callback true"}));
    Array<SocialUserProfile*>* friends = platform->get_localUser()->get_friends();
    ASSERT_EQ(friends->Count(), 2);
    EXPECT_EQ(Text((*friends)[0]->ToString()), "Ann - Ann - True - 3");
    EXPECT_EQ(Text((*friends)[1]->ToString()), "Bob - Bob - False - 3") << "only 1 marks a friend";
    EXPECT_EQ((*friends)[0]->get_image(), photo);
}
