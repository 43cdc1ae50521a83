/*
 * Start finds the tracker once, and each Update then passes it the current speed of this object's
 * rigidbody.
 */
#include "Scripts/Racing/Car/RaceSpeedFeeder.h"

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

constexpr float kFeederKmhPerMetrePerSecond = 3.6f;

}  // namespace

void RaceSpeedFeeder::Start()
{
    if (OrvaneEngine::GameObject* host = OrvaneEngine::GameObject::Find(Text(RaceNames::RaceManagerObjectName)))
        display = host->GetComponent<PlayerStandingTracker>();
}

void RaceSpeedFeeder::Update()
{
    if (!Alive(display))
        return;
    auto* body = Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(get_rigidbody()));
    // The length of the velocity counts sideways and vertical motion too and is never negative, so
    // reversing at 10 m/s also shows 36.
    display->SetDisplayValue(body->get_velocity().get_length() * kFeederKmhPerMetrePerSecond);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::RaceSpeedFeeder, OrvaneEngine::ScriptBehaviour, FIELD(display), METHOD(Start),
                    METHOD(Update));
