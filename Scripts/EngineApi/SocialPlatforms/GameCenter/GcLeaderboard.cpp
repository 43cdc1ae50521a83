/*
 * Carries one leaderboard load between script objects and the engine. The Internal_ methods start
 * the load through named engine calls; the engine then passes its results to the Set methods,
 * which convert them and store them in the wrapped leaderboard. HasAnswered combines the engine's
 * loading state with two flags kept here to tell when the request has finished.
 */
#include "Scripts/EngineApi/SocialPlatforms/GameCenter/GcLeaderboard.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::SocialPlatforms::GameCenter {

GcLeaderboard* GcLeaderboard::New(SocialLeaderboard* leaderboard)
{
    GcLeaderboard* request = NewScriptObject<GcLeaderboard>();
    // No engine request exists yet; the handle stays null until a load starts.
    request->m_InternalLeaderboard = nullptr;
    request->m_GenericLeaderboard = leaderboard;
    request->m_Delivered = false;
    request->m_SeenIdle = false;
    return request;
}

// Asking changes the state, so ask once per leaderboard answer. For a load that delivers no
// scores, the first idle call sets m_SeenIdle and returns false, and the next one returns true.
// After a delivery, the first idle call already returns true.
bool GcLeaderboard::HasAnswered()
{
    if (Loading())
        return false;
    if (m_Delivered || m_SeenIdle)
        return true;
    m_SeenIdle = true;
    return false;
}

void GcLeaderboard::SetScores(Array<GcScoreData>* scores)
{
    // Set before the null check, so a load without a leaderboard still counts as delivered. The
    // local score, maximum range and title do not set this flag.
    m_Delivered = true;
    if (m_GenericLeaderboard == nullptr)
        return;
    // A null array counts as no scores: the leaderboard gets an empty array in place of its
    // earlier scores, not null.
    const int32_t count = scores == nullptr ? 0 : scores->Count();
    Array<SocialScore*>* converted = Array<SocialScore*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*converted)[static_cast<uintptr_t>(i)] = (*scores)[static_cast<uintptr_t>(i)].ToScore();
    m_GenericLeaderboard->SetScores(converted);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(score.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(ScriptString* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(ScriptString* leaderboardID, int32_t from, int32_t count, int32_t userScope,
                                        int32_t timeScope)
{
    // The callable is static, so it is set up on the first call and reused. Its text names the
    // method with its script parameter types, while the C++ signature adds the object itself as
    // first argument.
    static ScriptCallable<void(GcLeaderboard*, ScriptString*, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)");
    call(this, leaderboardID, from, count, userScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(ScriptString* leaderboardID, int32_t timeScope,
                                                 Array<ScriptString*>* userIDs)
{
    static ScriptCallable<void(GcLeaderboard*, ScriptString*, int32_t, ScriptArray*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])");
    call(this, leaderboardID, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    static ScriptCallable<int32_t(GcLeaderboard*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()");
    // The engine answers with an int32_t; any nonzero value means still loading.
    return call(this) != 0;
}

void GcLeaderboard::Dispose()
{
    static ScriptCallable<void(GcLeaderboard*)> call(
        "OrvaneEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()");
    call(this);
}

// Frees the request of a load that was never disposed; after an explicit Dispose this second call
// does nothing.
void GcLeaderboard::Finalize() { Dispose(); }

}  // namespace OrvaneEngine::SocialPlatforms::GameCenter

ORVANE_SCRIPT_CLASS(OrvaneEngine::SocialPlatforms::GameCenter::GcLeaderboard, System::Object,
                    PRIVATE_FIELD(m_InternalLeaderboard), PRIVATE_FIELD(m_GenericLeaderboard),
                    PRIVATE_FIELD(m_Delivered), PRIVATE_FIELD(m_SeenIdle), METHOD(SetScores), METHOD(SetLocalScore),
                    METHOD(SetMaxRange), METHOD(SetTitle), METHOD(Loading), METHOD(Dispose));
