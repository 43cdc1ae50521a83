/*
 * Watches the traffic around an AI car and turns it into a steering correction, a set of warning
 * flags and a lane offset for the next waypoint. UpdateBrain counts down a timer from the frame
 * time, so it is meant to run once per frame; when the timer expires it scans the neighbours,
 * rates the worst threat and casts rays ahead, beside and behind. Those steps share their results
 * through fields, and ChooseLaneOffset later reads the same fields to pick a side and a distance
 * from the line. The tuning values can be replaced at Start by a JSON preset.
 */
#include "Scripts/Racing/AI/RacerAIBrain.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/AIPresets.h"
#include "Scripts/Racing/AI/IAIDetectable.h"
#include "Scripts/Racing/Json/JsonNode.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Collider;
using OrvaneEngine::RaycastHit;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

namespace {

constexpr float kBrainRadiansPerDegree = 0.017453292f;
const OrvaneEngine::Color kBrainBlue(0, 0, 1, 1);
const OrvaneEngine::Color kBrainMagenta(1, 0, 1, 1);

// The whole text as a float in the C locale; false for anything else.
bool ParseFloat(const std::string& text, float& value)
{
    const char* end = text.data() + text.size();
    float parsed = 0.0f;
    const auto [stop, error] = std::from_chars(text.data(), end, parsed);
    // Trailing characters, an empty text and infinities are all refused, and value is then left as
    // it was: "12.5" passes, "12.5 m" does not.
    if (error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The preset members as the brain's fields, in AIPresets::kMembers order.
float* PresetField(RacerAIBrain& brain, int index)
{
    // The order must match AIPresets::kMembers, as the index is the only link between a name and
    // its field. The null entry stands for sideCheckEnabled, which is a bool and is set separately
    // by ApplyPresetText.
    float* fields[AIPresets::kMemberCount] = {
        &brain.avoidSteerAmount, &brain.steerThrottlePenalty, &brain.spareFactor,    &brain.laneThreshold,
        &brain.zoneFactor,       &brain.overLimitFactor,      &brain.scanRadius,     &brain.scanPeriod,
        &brain.viewAngle,        &brain.minTimeToCollision,   &brain.frontRayLength, &brain.narrowAngle,
        &brain.sideRayLength,    &brain.wideAngle,            &brain.sideProbeLength, nullptr,
        &brain.sideForwardLength, &brain.laneShiftStep};
    return fields[index];
}

// The default argument is evaluated at the call, so the log entry names the place that found the
// error and not this helper.
void PresetError(const std::string& message,
                 OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogErrorMessage(Text("The AI preset could not be applied: " + message), caller);
    OrvaneEngine::Debug::Break();
}

}  // namespace

RacerAIBrain::RacerAIBrain() : presetResource(Text(AINames::PresetResources[0])) {}

void RacerAIBrain::Start()
{
    if (!Exists(vehicleTransform))
        ResolveVehicleTransform();
    laneSide = 0;
    previousLaneSide = 0;
    // Both are taken before the preset is applied, so they hold the component's own settings.
    // AdaptPeriod and ForwardFan go back to them.
    baseScanPeriod = scanPeriod;
    baseFrontRayLength = frontRayLength;
    if (randomizeStyle)
    {
        presetIndex = OrvaneEngine::Random::Range(0, 2);
        cautionMode = OrvaneEngine::Random::Range(0, 2);
    }
    ApplyPreset();
    Transform* own = get_transform();
    frontSensor = own->Find(Text(AINames::FrontSensorChildName));
    rearSensor = own->Find(Text(AINames::RearSensorChildName));
    // A missing sensor is only logged here. ForwardFan fails without the front one at the first
    // scan, whereas the rear one is needed only once a rear probe is requested.
    if (!Exists(frontSensor))
        LogMessage(std::string("The AI brain finds no child named ") + AINames::FrontSensorChildName);
    if (!Exists(rearSensor))
        LogMessage(std::string("The AI brain finds no child named ") + AINames::RearSensorChildName);
}

void RacerAIBrain::ResolveVehicleTransform() { vehicleTransform = get_transform(); }

Vector3 RacerAIBrain::GetPosition() { return Required(vehicleTransform)->get_position(); }

Vector3 RacerAIBrain::GetVelocity()
{
    // Can be asked for by another car's scan before this component has started, so the transform
    // is resolved on demand. Only the heading counts; sideways sliding does not show in the
    // result.
    if (!Exists(vehicleTransform))
        ResolveVehicleTransform();
    return vehicleTransform->get_forwardDirection() * speed;
}

float RacerAIBrain::RandomRange(float min, float max) { return OrvaneEngine::Random::Range(min, max); }

// ---- Presets ----

void RacerAIBrain::ApplyPreset()
{
    // An index from 0 to kCount - 1 picks a built-in preset. Exactly kCount means that
    // presetResource already names one, which must not be empty; any other index leaves the
    // settings untouched.
    if (presetIndex >= 0 && presetIndex < AIPresets::kCount)
        presetResource = Text(AINames::PresetResources[presetIndex]);
    else if (presetIndex != AIPresets::kCount || presetResource == nullptr || presetResource->Length() == 0)
        return;
    std::string text = JsonNode::LoadText(Utf8(presetResource));
    const std::string removed = AINames::PresetRemovedText;
    // The search resumes at the place of the cut, because the following text has moved there:
    // removing "ab" from "abab1" leaves "ab1", then "1". The removed text must not be empty, or
    // the loop would not end.
    for (size_t at = text.find(removed); at != std::string::npos; at = text.find(removed, at))
        text.erase(at, removed.size());
    if (!text.empty())
        ApplyPresetText(text);
}

// Members are written one by one, so an error part of the way through leaves the earlier ones
// applied and the later ones at their old values. A text without the marker field is ignored
// without a message.
void RacerAIBrain::ApplyPresetText(const std::string& text)
{
    JsonNode::Ref root;
    try
    {
        root = JsonNode::Parse(text);
    }
    catch (const ScriptException& error)
    {
        PresetError(Utf8(static_cast<System::Exception*>(error.Object())->_message));
        return;
    }
    if (root == nullptr || !root->HasField(AINames::PresetMarker))
        return;
    for (int i = 0; i < AIPresets::kMemberCount; ++i)
    {
        const char* name = AIPresets::kMembers[i];
        JsonNode::Ref node = root->GetField(name);
        if (node == nullptr)
            return PresetError(std::string("no member ") + name);
        // A null field means the one boolean member, which is read from boolValue instead of being
        // parsed.
        if (float* field = PresetField(*this, i))
        {
            if (!ParseFloat(node->stringValue, *field))
                return PresetError(std::string("the member ") + name + " is no number: \"" + node->stringValue + "\"");
        }
        else
            sideCheckEnabled = node->boolValue;
    }
}

// ---- The per-frame step ----

void RacerAIBrain::UpdateBrain()
{
    // Refreshed every frame, even between scans, so that a changed viewAngle takes effect at the
    // next scan.
    viewCos = std::cos(viewAngle * kBrainRadiansPerDegree);
    scanTimer -= OrvaneEngine::Time::get_deltaTime();
    if (scanTimer > 0.0f)
        return;
    // Loaded before AdaptPeriod runs, so a period chosen in this scan is first used when the next
    // scan reloads the timer.
    scanTimer = scanPeriod;
    // The order matters. Scan fills the list that EvaluateThreats reads, EvaluateThreats sets the
    // avoidSteer that SideFan then shifts, and ForwardFan computes the ray offsets that SideFan
    // uses.
    Scan();
    // No neighbour gives 0, one gives 2, and two or more give 3, the level at which
    // MustHoldPosition becomes cautious. Level 1 is not produced here.
    trafficLevel = detectedCount == 0 ? 0 : detectedCount == 1 ? 2 : 3;
    EvaluateThreats();
    ForwardFan();
    SideFan();
    RearProbe();
    AdaptPeriod();
}

void RacerAIBrain::Scan()
{
    AIDriving::ScanNeighbours(get_gameObject(), GetPosition(), scanRadius, frontLayers.value, drawDebugLines, colliders,
                              colliderCount, detected, detectedCount);
}

void RacerAIBrain::EvaluateThreats()
{
    const Vector3 position = GetPosition();
    const Vector3 velocity = GetVelocity();
    const AIDriving::OwnCar car = AIDriving::OwnCarOf(this, this, vehicleTransform, position, velocity, speed);
    const AIDriving::Threat threat =
        AIDriving::EvaluateThreat(car, detected, minTimeToCollision, scanRadius, viewCos, avoidSteerAmount);
    avoidResult = threat.result;
    // Only a parallel threat sets a side: 1 when it is on the right, 2 otherwise. Other kinds of
    // threat leave the side from an earlier scan in place.
    if (threat.other == nullptr)
        threatSide = 0;
    else if (threat.kind == AIDriving::ThreatKind::Parallel)
    {
        threatSide = threat.onRight ? 1 : 2;
        threatAvoidSide = threat.other->GetAvoidSide();
    }
    // Assigned afresh in each scan, so the lane shifts that SideFan adds do not pile up.
    // avoidResult keeps the value without them.
    avoidSteer = avoidResult;
    threatActive = avoidSteer != 0.0f;
}

// The origin is moved sideways in the sensor's own space. Callers make sure that frontSensor
// exists. The reach comes from length and not from the size of localDirection: (-3, 0, 4) is 5
// long, yet with a length of 4 its debug line is drawn 4 long.
bool RacerAIBrain::CastFromSensor(float originX, Vector3 localDirection, float length, int32_t layers,
                                  RaycastHit* hit, bool blue)
{
    const Vector3 origin = frontSensor->get_position() + frontSensor->TransformDirection(Vector3(originX, 0, 0));
    const Vector3 direction = frontSensor->TransformDirection(localDirection);
    if (drawDebugLines)
        OrvaneEngine::Debug::DrawDirectionLine(origin, Vector3::UnitOf(direction) * length,
                                               blue ? kBrainBlue : kBrainMagenta);
    return OrvaneEngine::Physics::Raycast(origin, direction, *hit, length, layers);
}

void RacerAIBrain::ForwardFan()
{
    Required(frontSensor);
    // Sideways offsets that give the stated angle over sideRayLength: 45 degrees and a length of 5
    // give 5. The forward fan uses narrowOffset over the longer or shorter front ray, so with a
    // length of 20 that same offset leans only about 14 degrees.
    wideOffset = std::tan(wideAngle * kBrainRadiansPerDegree) * sideRayLength;
    narrowOffset = std::tan(narrowAngle * kBrainRadiansPerDegree) * sideRayLength;
    const float sx = frontSensor->get_localPosition().x;
    const float length = frontRayLength;
    RaycastHit hit{};
    // The rays are tried in turn, centre first, and the first hit ends the search, so hit
    // describes that ray alone.
    const bool found = CastFromSensor(0, Vector3(0, 0, length), length, frontLayers.value, &hit, true) ||
                       CastFromSensor(sx - 0.1f, Vector3(-narrowOffset, 0, length), length, frontLayers.value, &hit,
                                      true) ||
                       CastFromSensor(sx + 0.1f, Vector3(narrowOffset, 0, length), length, frontLayers.value, &hit,
                                      true);
    if (!found)
    {
        frontRayLength = baseFrontRayLength;
        blockedAhead = false;
        tooClose = false;
        return;
    }
    // The next scan looks only this far. After a hit at 12, a car that has moved on to 15 is
    // missed once, which restores the full length and clears both flags above.
    frontRayLength = hit.get_hitDistance();
    Transform* hitTransform = hit.get_collider()->get_transform();
    // Goes up one level at most, for colliders that sit on a direct child of the car.
    if (Transform* parent = hitTransform->get_parent())
        hitTransform = parent;
    RacerAIBrain* ahead = hitTransform->get_gameObject()->GetComponent<RacerAIBrain>();
    // An obstacle without a brain, or a car that is as fast or faster, changes neither the warning
    // flags nor the overtaking state.
    if (ahead == nullptr || !(speed > ahead->speed))
        return;
    if (!MustHoldPosition())
        DecideOvertake();
    else
    {
        blockedAhead = true;
        // Here frontRayLength is the distance just measured, so a slower car within scanRadius
        // counts as too close.
        if (frontRayLength <= scanRadius)
            tooClose = true;
        DebugLog(Text(tooClose ? "A slower car close ahead: holding back" : "A slower car ahead: following"));
    }
}

// Called from ForwardFan, which has already checked frontSensor. One slanted ray on each side,
// started half a unit out from the sensor, tells whether that side is free, and one free side is
// enough.
void RacerAIBrain::DecideOvertake()
{
    const float sx = frontSensor->get_localPosition().x;
    overtakeLeftClear = true;
    overtakeRightClear = true;
    RaycastHit hit{};
    if (CastFromSensor(sx - 0.5f, Vector3(-wideOffset, 0, sideRayLength), sideRayLength, frontLayers.value, &hit,
                       true))
        overtakeLeftClear = false;
    if (CastFromSensor(sx + 0.5f, Vector3(wideOffset, 0, sideRayLength), sideRayLength, frontLayers.value, &hit,
                       true))
        overtakeRightClear = false;
    if (overtakeLeftClear || overtakeRightClear)
    {
        // Needed for the overtaking case in ChooseLaneOffset, which is reached only while a threat
        // is active.
        threatActive = true;
        mayOvertake = true;
        overtaking = true;
        DebugLog(Text("Overtaking the slower car ahead"));
    }
    else
    {
        mayOvertake = false;
        overtaking = false;
        DebugLog(Text("Both sides blocked: no overtaking"));
    }
}

void RacerAIBrain::SideFan()
{
    // A pending rear probe takes the place of the side check until the probe hits something.
    if (!sideCheckEnabled || rearProbeRequest)
        return;
    Required(frontSensor);
    const float sx = frontSensor->get_localPosition().x;
    const int32_t layers = sideLayers.value;
    RaycastHit hit{};
    const bool found =
        CastFromSensor(0, Vector3(0, 0, sideForwardLength), sideForwardLength, layers, &hit, true) ||
        CastFromSensor(sx - 0.1f, Vector3(-narrowOffset, 0, sideForwardLength), sideForwardLength, layers, &hit,
                       true) ||
        CastFromSensor(sx + 0.1f, Vector3(narrowOffset, 0, sideForwardLength), sideForwardLength, layers, &hit,
                       true) ||
        CastFromSensor(sx - 0.5f, Vector3(-sideProbeLength, 0, 0), sideProbeLength, layers, &hit, false) ||
        CastFromSensor(sx + 0.5f, Vector3(sideProbeLength, 0, 0), sideProbeLength, layers, &hit, false);
    if (found)
    {
        // Repeated hits alternate: one scan stores the approach time and tests both sides, the
        // next only resets sideToggle to 0. On that second scan sideTraffic and the two clear
        // flags keep their values, so the shift below still happens.
        const float t = ApproachTimeTo(hit.get_collider());
        if (sideToggle != 0.0f)
            sideToggle = 0.0f;
        else
        {
            sideToggle = t;
            sideTraffic = true;
            DebugLog(Text("Traffic beside, approach in " + std::to_string(t) + " s"));
            sideLeftClear = true;
            sideRightClear = true;
            RaycastHit side{};
            if (CastFromSensor(sx - 0.5f, Vector3(-wideOffset, 0, sideRayLength), sideRayLength, layers, &side,
                               false))
                sideLeftClear = false;
            if (CastFromSensor(sx + 0.5f, Vector3(wideOffset, 0, sideRayLength), sideRayLength, layers, &side,
                               false))
                sideRightClear = false;
        }
    }
    else
        sideTraffic = false;
    if (sideTraffic)
        ShiftFromSideTraffic();
}

// Never steers towards the side of a parallel threat. With a threat on the right (1) and the left
// clear, the step is subtracted; with the right clear but the left blocked, no side is left and
// tooClose is set instead. The same holds mirrored for a threat on the left (2). With no threat
// side and both sides clear, the present laneSide decides.
void RacerAIBrain::ShiftFromSideTraffic()
{
    const int32_t t = threatSide;
    if (sideLeftClear && sideRightClear && t != 1 && t != 2)
    {
        if (laneSide == 1)
            avoidSteer -= laneShiftStep;
        else if (laneSide == 2)
            avoidSteer = laneShiftStep;
    }
    else if (sideLeftClear && t != 2 && (t == 1 || !sideRightClear))
        avoidSteer -= laneShiftStep;
    else if (sideRightClear && t != 1 && (t == 2 || !sideLeftClear))
        avoidSteer += laneShiftStep;
    else
        tooClose = true;
}

float RacerAIBrain::ApproachTimeTo(Collider* hit)
{
    Transform* at = Required(hit)->get_transform();
    OrvaneEngine::GameObject* root = AIDriving::RootObjectOf(at);
    auto* other = reinterpret_cast<IAIDetectable*>(root->GetComponent(ScriptCasts::TypeOf<IAIDetectable>()));
    if (other != nullptr)
        return AIDriving::ApproachTime(GetPosition(), GetVelocity(), other->GetPosition(), other->GetVelocity());
    // Something that is no detectable is treated as moving one unit of speed along its own facing.
    return AIDriving::ApproachTime(GetPosition(), GetVelocity(), at->get_position(), at->get_forwardDirection());
}

void RacerAIBrain::RearProbe()
{
    // The request stays up until the ray hits, so the probe is repeated at each scan. SideFan has
    // already been skipped by then, so side checks resume with the scan after the hit.
    if (!rearProbeRequest)
        return;
    Required(rearSensor);
    const Vector3 origin = rearSensor->get_position();
    const Vector3 direction = rearSensor->TransformDirection(Vector3(0, 0, -rearProbeLength));
    if (drawDebugLines)
        OrvaneEngine::Debug::DrawDirectionLine(origin, direction, kBrainMagenta);
    RaycastHit hit{};
    if (OrvaneEngine::Physics::Raycast(origin, direction, hit, rearProbeLength, sideLayers.value))
    {
        rearProbeRequest = false;
        rearProbeHit = true;
    }
}

void RacerAIBrain::AdaptPeriod()
{
    // Worked out from the base period each time, so repeated scans do not compound the change.
    scanPeriod = AIDriving::ScanPeriodFor(detectedCount, baseScanPeriod);
}

bool RacerAIBrain::MustHoldPosition()
{
    // Mode 1 always holds back, mode 0 only in dense traffic, and any mode holds while mayOvertake
    // is false. With mode 0, a single neighbour (level 2) and mayOvertake set, the car may
    // overtake.
    return cautionMode == 1 || (cautionMode == 0 && trafficLevel == 3) || !mayOvertake;
}

// ---- Lanes ----

float RacerAIBrain::ChooseLaneOffset(int32_t waypointIndex, int32_t previousSide, float firstWidth,
                                     float secondWidth, float lateral, float localX)
{
    const float a = firstWidth, b = secondWidth, c = lateral;
    laneOffset = 0.0f;
    float h = 0.0f;
    // The sign of lateral picks the side: positive gives side 2 with the first width, negative
    // gives side 1 with the second. At exactly 0 the former side stays and h is 0.
    if (c > 0.0f)
    {
        laneSide = 2;
        h = a;
    }
    else if (c < 0.0f)
    {
        laneSide = 1;
        h = b;
    }
    if (!threatActive)
    {
        forceLaneSign = true;
        // A wide lane keeps further from the line: with laneThreshold 3, a width of 4 draws from
        // 0.5 to 4, but a width of 2 from 0.2 to 2. The sign is added at the end.
        laneOffset = RandomRange(h > std::fabs(laneThreshold) ? 0.5f : 0.2f, h);
    }
    else if (overtaking)
    {
        forceLaneSign = false;
        if (previousSide == 2)
            laneOffset = overtakeRightClear ? RandomRange(0.2f, b) : overtakeLeftClear ? RandomRange(a - 1.0f, a) : 0.0f;
        else
            laneOffset = overtakeRightClear ? RandomRange(0.2f, a) : overtakeLeftClear ? RandomRange(b - 1.0f, b) : 0.0f;
        DebugLog(Text("Lane for overtaking: " + std::to_string(laneOffset)));
        // The decision is used up by one lane choice. Clearing both flags here also makes the
        // side-change rule further down apply to this call.
        overtaking = false;
        threatActive = false;
    }
    else
    {
        const bool afterLeftThreat = previousSide == 1 && threatSide == 2;
        const bool besideAvoider = previousSide == 2 && threatAvoidSide == 2 && threatSide != 2;
        // Comes down to a threat on side 2, whatever the previous side, or besideAvoider. For h =
        // 4 the wide draw lies between 2 and 4, the other between 0.1 and 2. forceLaneSign keeps
        // its value from an earlier call in this case.
        const bool wide = afterLeftThreat || besideAvoider || (threatSide == 2 && !afterLeftThreat && !besideAvoider &&
                                                               previousSide != 1);
        laneOffset = wide ? RandomRange(h * 0.5f, h) : RandomRange(0.1f, h * 0.5f);
    }
    if (waypointIndex == 0)
    {
        // At the first waypoint the car keeps its present line if that fits the lane: lateral 3 in
        // a width of 5 stays 3, while 7 is replaced by a draw from 0.2 to 5.
        laneOffset = std::fabs(c) > h ? RandomRange(0.2f, h) : c;
        previousLaneSide = laneSide;
    }
    else if (std::fabs(localX) < 35.0f || (!threatActive && !overtaking))
    {
        // A direct swap between sides 1 and 2 is refused here. After side 2, a lateral of -3 first
        // gives side 1, then side 2 is restored, and the sign rule below follows the restored
        // side. Only an active threat with localX at 35 or more in size lets the swap through.
        if ((laneSide == 1 && previousLaneSide == 2) || (laneSide == 2 && previousLaneSide == 1))
        {
            laneSide = previousLaneSide;
            DebugLog(Text("Lane change refused: keeping side " + std::to_string(laneSide)));
        }
        if (laneSide == 1 || laneSide == 2)
            previousLaneSide = laneSide;
    }
    else
        previousLaneSide = laneSide;
    // Draws are usually positive, so this puts side 1 below zero and side 2 above it. It must
    // follow the refusal above, which may have changed laneSide.
    if (forceLaneSign && ((laneSide == 2 && laneOffset < 0.0f) || (laneSide == 1 && laneOffset > 0.0f)))
        laneOffset = -laneOffset;
    return laneOffset;
}

void RacerAIBrain::OnDrawGizmos()
{
    if (!drawGizmos)
        return;
    OrvaneEngine::Gizmos::set_color(OrvaneEngine::Color::get_pureGreen());
    OrvaneEngine::Gizmos::DrawWireSphere(get_transform()->get_position(), scanRadius);
}

void RacerAIBrain::DebugLog(ScriptString* message)
{
    // Callers build the message before this test, so its cost is paid even with logging off.
    if (logMessages)
        OrvaneEngine::Debug::LogMessage(message);
}

}  // namespace Racing

// The two scan buffers, colliders and detected, are the only fields kept out of serialization.
ORVANE_SCRIPT_CLASS(
    Racing::RacerAIBrain, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::IAIDetectable), FIELD(presetResource),
    FIELD(logMessages), FIELD(frontSensor), FIELD(rearSensor), FIELD(vehicleTransform), FIELD(drawDebugLines),
    FIELD(drawGizmos), FIELD(randomizeStyle), FIELD(presetIndex), FIELD(cautionMode), FIELD(trafficLevel),
    FIELD(frontLayers), FIELD(sideLayers), FIELD(scanRadius), FIELD(scanPeriod), FIELD(baseScanPeriod),
    FIELD(scanTimer), FIELD(viewAngle), FIELD(viewCos), FIELD(minTimeToCollision), FIELD(avoidSteerAmount),
    FIELD(needsRetarget), FIELD(laneSide), FIELD(previousLaneSide), FIELD(threatSide), FIELD(threatAvoidSide),
    FIELD(steerThrottlePenalty), FIELD(spareFactor), FIELD(laneThreshold), FIELD(zoneFactor), FIELD(overLimitFactor),
    FIELD(blockedAhead), FIELD(tooClose), FIELD(frontRayLength), FIELD(baseFrontRayLength), FIELD(narrowAngle),
    FIELD(narrowOffset), FIELD(sideRayLength), FIELD(wideAngle), FIELD(wideOffset), FIELD(sideProbeLength),
    FIELD(rearProbeLength), FIELD(rearProbeRequest), FIELD(rearProbeHit), FIELD(threatActive), FIELD(mayOvertake),
    FIELD(overtaking), FIELD(colliders, System::NonSerializedAttribute), FIELD(detected, System::NonSerializedAttribute),
    FIELD(avoidSteer), FIELD(speed), FIELD(overtakeLeftClear), FIELD(overtakeRightClear), FIELD(sideCheckEnabled),
    FIELD(sideForwardLength), FIELD(laneShiftStep), FIELD(sideLeftClear), FIELD(sideRightClear), FIELD(sideTraffic),
    FIELD(colliderCount), FIELD(detectedCount), FIELD(avoidResult), FIELD(forceLaneSign), FIELD(laneOffset),
    FIELD(sideToggle), METHOD(Start), METHOD(UpdateBrain), METHOD(ChooseLaneOffset), METHOD(MustHoldPosition),
    METHOD(SetLaneSide), METHOD(OnDrawGizmos), METHOD(DebugLog), METHOD(ApplyPreset), METHOD(GetSpeed),
    METHOD(SetSpeed), METHOD(GetPosition), METHOD(GetTransform), METHOD(GetGameObject), METHOD(GetAvoidSide),
    METHOD(GetVelocity));
