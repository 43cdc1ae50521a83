/*
 * Watches the traffic around an AI car and turns it into a steering term and a rear-obstacle flag.
 * UpdateSensor counts a timer down and, once it runs low, calls Scan, EvaluateThreats, RearProbe
 * and AdaptPeriod in that order. The steps pass data through fields: the scan fills the detected
 * list and its count, the threat step reads the list and the period step reads the count. Start
 * has to come first, because it finds the probe's origin and records the base scan period.
 */
#include "Scripts/Racing/AI/AISensor.h"

#include <cmath>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/IAIDetectable.h"
#include "Scripts/Racing/Race/ScriptErrors.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

namespace {

constexpr float kSensorRadiansPerDegree = 0.017453292f;
const OrvaneEngine::Color kSensorMagenta(1, 0, 1, 1);

}  // namespace


void AISensor::Start()
{
    sensorOrigin = get_transform()->Find(Text(AINames::RearSensorChildName));
    if (!Exists(sensorOrigin))
        LogMessage(std::string("The AI sensor finds no child named ") + AINames::RearSensorChildName +
                   ": the car cannot probe behind it");
    if (!Exists(vehicleTransform))
        ResolveVehicleTransform();
    avoidSide = 0;
    // Keeps the configured period, so AdaptPeriod works from this base each time and its cuts do
    // not pile up from scan to scan.
    baseScanPeriod = scanPeriod;
}

void AISensor::ResolveVehicleTransform() { vehicleTransform = get_transform(); }

Vector3 AISensor::GetPosition() { return Required(vehicleTransform)->get_position(); }

// Finds the transform on demand, so it can answer even before Start; the length is speed in km/h,
// with no conversion here.
Vector3 AISensor::GetVelocity()
{
    if (!Exists(vehicleTransform))
        ResolveVehicleTransform();
    return Required(vehicleTransform)->get_forwardDirection() * speed;
}

void AISensor::UpdateSensor()
{
    // Worked out ahead of the timer test from the current viewAngle; 10 degrees gives about 0.985.
    viewCos = std::cos(viewAngle * kSensorRadiansPerDegree);
    scanTimer -= OrvaneEngine::Time::get_deltaTime();
    // With a period of 0.4 the timer passes the 0.1 threshold after roughly 0.3 seconds; a period
    // below 0.1 scans on every call.
    if (!(scanTimer < kScanThreshold))
        return;
    // Reloads with the period the previous scan chose; the one AdaptPeriod picks below counts from
    // the next reload.
    scanTimer = scanPeriod;
    Scan();
    EvaluateThreats();
    RearProbe();
    AdaptPeriod();
}

void AISensor::Scan()
{
    AIDriving::ScanNeighbours(get_gameObject(), GetPosition(), scanRadius, scanLayers.value, drawDebugLines, colliders,
                              colliderCount, detected, detectedCount);
}

void AISensor::EvaluateThreats()
{
    const Vector3 position = GetPosition();
    const Vector3 velocity = GetVelocity();
    const AIDriving::OwnCar car = AIDriving::OwnCarOf(this, this, vehicleTransform, position, velocity, speed);
    avoidResult =
        AIDriving::EvaluateThreat(car, detected, minTimeToCollision, scanRadius, viewCos, avoidSteerAmount).result;
    avoidSteer = avoidResult;
}

void AISensor::RearProbe()
{
    if (!Exists(sensorOrigin) || !rearProbeRequest)
        return;
    const Vector3 origin = sensorOrigin->get_position();
    const Vector3 direction = sensorOrigin->TransformDirection(Vector3(0, 0, -probeLength));
    if (drawDebugLines)
        OrvaneEngine::Debug::DrawDirectionLine(origin, direction, kSensorMagenta);
    OrvaneEngine::RaycastHit hit{};
    if (OrvaneEngine::Physics::Raycast(origin, direction, hit, probeLength, probeLayers.value))
    {
        // A hit ends the request, so later scans cast no ray until rearProbeRequest is set again;
        // a miss leaves it on and the next scan probes once more.
        rearProbeRequest = false;
        rearProbeHit = true;
    }
}

void AISensor::AdaptPeriod()
{
    // A zero or negative period is kept as it is, which makes every call scan.
    if (!(scanPeriod > 0.0f))
        return;
    scanPeriod = AIDriving::ScanPeriodFor(detectedCount, baseScanPeriod);
}

void AISensor::OnDrawGizmos()
{
    if (!drawGizmos)
        return;
    // GetPosition raises an error without this transform, and gizmos can be drawn before Start has
    // run.
    if (!Exists(vehicleTransform))
        vehicleTransform = get_transform();
    OrvaneEngine::Gizmos::set_color(OrvaneEngine::Color::get_pureGreen());
    OrvaneEngine::Gizmos::DrawWireSphere(GetPosition(), scanRadius);
}

void AISensor::DebugLog(ScriptString* message)
{
    if (logMessages)
        OrvaneEngine::Debug::LogMessage(message);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::AISensor, OrvaneEngine::ScriptBehaviour, IMPLEMENTS(Racing::IAIDetectable),
                    FIELD(sensorOrigin), FIELD(vehicleTransform), FIELD(colliders, System::NonSerializedAttribute),
                    FIELD(detected, System::NonSerializedAttribute), FIELD(logMessages), FIELD(drawDebugLines),
                    FIELD(drawGizmos), FIELD(zoneThrottle), FIELD(overLimitThrottle), FIELD(retargetEveryFrame),
                    FIELD(scanRadius), FIELD(scanPeriod), FIELD(baseScanPeriod), FIELD(scanTimer), FIELD(scanLayers),
                    FIELD(probeLayers), FIELD(viewAngle), FIELD(viewCos), FIELD(minTimeToCollision),
                    FIELD(avoidSteerAmount), FIELD(needsRetarget), FIELD(avoidSide), FIELD(colliderCount),
                    FIELD(detectedCount), FIELD(avoidResult), FIELD(avoidSteer), FIELD(speed), FIELD(probeLength),
                    FIELD(rearProbeRequest), FIELD(rearProbeHit), METHOD(Start), METHOD(UpdateSensor),
                    METHOD(OnDrawGizmos), METHOD(DebugLog), METHOD(GetSpeed), METHOD(SetSpeed), METHOD(GetPosition),
                    METHOD(GetTransform), METHOD(GetGameObject), METHOD(GetAvoidSide), METHOD(GetVelocity));
