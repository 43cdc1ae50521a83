/*
 * Simulates one wheel per physics step: a ray finds the ground, a spring and damper carry the car,
 * and a tyre model turns slip into a road force on the body. Awake and Start must have run first,
 * as they supply the force line, the body and the slip values of peak force. RoadForce integrates
 * the spin in sub-steps, with the tyre curves held fixed. Slip velocity and grip pass from one
 * step to the next: the former decides whether forces are computed, the latter is set by the
 * ground effects after the forces have been applied. The models are moved last, from the finished
 * state.
 */
#include "Scripts/Racing/Car/CarWheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Terrain.h"
#include "Scripts/EngineApi/TerrainData.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Car/TerrainSurface.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector3;

namespace {

constexpr float kDegreesPerRadian = 57.295776f;
// The smallest positive float, so a squared length below it can only be 0.
constexpr float kSmallestSquaredLength = 1.401298e-45f;
// The smallest normal float. A combined slip at or below it counts as none, which keeps it from
// becoming a divisor in CombinedForce.
constexpr float kSmallestCombinedSlip = 1.1754944e-38f;
// Every layer but "Ignore Raycast".
constexpr int32_t kProbeLayers = -5;
// The resolution of the peak search, as a slip ratio (0.1 %) or as radians (about 0.057°).
constexpr float kPeakProbeStep = 0.001f;
constexpr float kForceLineScale = 0.0005f;
// The spin (rad/s) above which one sub-step is enough.
constexpr float kSubStepSpinLimit = 100.0f;
// Without ground, the wheel spins freely only below this slip velocity.
constexpr float kFreeSpinSlipVelocity = 10.0f;

// Lateral force at 4000 N peaks near 7.5°, longitudinal near 6 % slip.
constexpr float kDefaultLateral[15] = {1.5f, -40.0f, 1600.0f, 2600.0f, 8.7f, 0.014f, -0.24f, 1.0f,
                                       -0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
constexpr float kDefaultLongitudinal[11] = {1.5f, 0.0f, 1100.0f, 0.0f, 300.0f, 0.0f,
                                            0.0f, 0.0f, -2.0f, 0.0f, 0.0f};

// The length comes from the table itself, and every wheel gets arrays of its own, so changing one
// wheel's coefficients leaves the others alone.
template <size_t N>
Array<float>* NewCoefficients(const float (&values)[N])
{
    Array<float>* array = Array<float>::New(static_cast<intptr_t>(N));
    for (size_t i = 0; i < N; ++i)
        (*array)[i] = values[i];
    return array;
}

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// The coefficient, 0 past the end of a short set.
float Coefficient(Array<float>* set, int32_t index) { return index < CountOf(set) ? (*set)[index] : 0.0f; }

// D·sin(C·atan(B·x − E·(B·x − atan(B·x)))), the Magic Formula's shape.
float MagicFormula(float b, float c, float d, float e, float x)
{
    // Near x = 0 the E term vanishes and the slope of the curve is B·C·D. That is why the shape
    // functions compute the stiffness first and then divide it by c·d to get b.
    const float bx = b * x;
    return d * std::sin(c * std::atan(bx - e * (bx - std::atan(bx))));
}

// The slip of the largest force `force` gives, probing up from the first
// step; 0 when the first probe gives no force.
template <class Force>
float FindPeak(Force force)
{
    float best = force(kPeakProbeStep);
    if (!(best > 0.0f))
        return 0.0f;
    float slip = kPeakProbeStep;
    for (;;)
    {
        slip += kPeakProbeStep;
        const float next = force(slip);
        // Stops at the first step that brings no gain, including an equal force or one that is not
        // a number. If the force rises up to 0.060 and is lower at 0.061, the result is 0.060.
        if (!(next > best))
            return slip - kPeakProbeStep;
        best = next;
    }
}

// The rotation by `degrees` about the y axis.
Quaternion SteeringRotation(float degrees)
{
    // A quaternion holds the half angle in radians: 10° gives 0.0873, hence y = 0.0872 and w =
    // 0.9962.
    const float half = degrees * (0.5f / kDegreesPerRadian);
    return Quaternion(0.0f, std::sin(half), 0.0f, std::cos(half));
}

// A random offset within ±(x, y, z), drawn x first.
Vector3 Jitter(float x, float yLow, float yHigh, float z)
{
    const float dx = OrvaneEngine::Random::Range(-x, x);
    const float dy = OrvaneEngine::Random::Range(yLow, yHigh);
    const float dz = OrvaneEngine::Random::Range(-z, z);
    return {dx, dy, dz};
}

Vector3 Jitter(float reach) { return Jitter(reach, -reach, reach, reach); }

// The object, or null when it is absent or destroyed.
template <class T>
T* Alive(T* object)
{
    return Exists(object) ? object : nullptr;
}

// Moves `value` toward zero by `delta`, stopping at zero.
float TowardZero(float value, float delta)
{
    // The stop at zero lets friction halt a wheel but never reverse it: -3 with a delta of 1
    // becomes -2, with a delta of 5 it becomes 0.
    if (std::fabs(value) > delta)
        return value > 0.0f ? value - delta : value + delta;
    return 0.0f;
}

}  // namespace

CarWheel::CarWheel()
    : lateralCoefficients(NewCoefficients(kDefaultLateral)),
      longitudinalCoefficients(NewCoefficients(kDefaultLongitudinal))
{
}

void CarWheel::Awake()
{
    auto* line = ScriptCasts::StrictCast<OrvaneEngine::LineRenderer>(
        get_gameObject()->AddComponent(ScriptCasts::TypeOf<OrvaneEngine::LineRenderer>()));
    forceLine = Required(line);
    // The shader name map is not in place yet: the line's material has no shader.
    OrvaneEngine::Material* material = OrvaneEngine::Material::New(nullptr);
    material->set_color(OrvaneEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    forceLine->set_material(material);
    forceLine->SetWidth(0.01f, 0.1f);
    // In local space the end point set in FixedUpdate, (0, force, 0), follows the wheel's own up
    // axis.
    forceLine->set_useWorldSpace(false);
    forceLine->set_castShadows(false);
}

void CarWheel::Start()
{
    // Walks from the wheel up through its parents and takes the nearest rigid body. If there is
    // none, body is left as it was and the Required check in FixedUpdate fails.
    for (OrvaneEngine::Transform* node = get_transform(); node != nullptr; node = node->get_parent())
    {
        if (auto* found = ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(node->get_rigidbody()))
        {
            body = found;
            break;
        }
    }
    // CombinedForce measures slip in units of these peaks, so they must be known before the first
    // physics step.
    FindForcePeaks();
    // This holder serves only wheels without surface effects; with them, ApplySurface takes marks
    // and emitters from the entry of the ground underneath.
    if (!useSurfaceEffects && Exists(skidmarksHolder))
    {
        skidmarks = ScriptCasts::StrictCast<Skidmarks>(
            skidmarksHolder->GetComponentInSubtree(ScriptCasts::TypeOf<Skidmarks>()));
        dustEmitter = skidmarksHolder->GetComponentInSubtree<OrvaneEngine::ParticleEmitter>();
    }
}

void CarWheel::FindForcePeaks()
{
    // Both peaks are searched at one reference load and then used for every load. Slip is a ratio,
    // the angle is in radians.
    maxSlip = FindPeak([this](float slip) { return CalcLongitudinalForce(kPeakSearchLoad, slip); });
    maxAngle = FindPeak([this](float angle) { return CalcLateralForce(kPeakSearchLoad, angle); });
}

// ---- The tyre model ----

CarWheel::TyreShape CarWheel::LongitudinalShape(float load)
{
    Array<float>* b = longitudinalCoefficients;
    // The coefficients expect kilonewtons. With the default set at 4000 N, fz is 4, d is 1100 × 4
    // = 4400 N, bcd is 300 × 4 = 1200 and b is 1200 / (1.5 × 4400), about 0.18.
    const float fz = 0.001f * load;
    TyreShape shape;
    shape.c = Coefficient(b, 0);
    shape.d = Coefficient(b, 1) * fz * fz + Coefficient(b, 2) * fz;
    const float bcd = (Coefficient(b, 3) * fz * fz + Coefficient(b, 4) * fz) * std::exp(-Coefficient(b, 5) * fz);
    shape.b = bcd / (shape.c * shape.d);
    shape.e = Coefficient(b, 6) * fz * fz + Coefficient(b, 7) * fz + Coefficient(b, 8);
    shape.sh = Coefficient(b, 9) * fz + Coefficient(b, 10);
    return shape;
}

CarWheel::TyreShape CarWheel::LateralShape(float load)
{
    Array<float>* a = lateralCoefficients;
    const float fz = 0.001f * load;
    TyreShape shape;
    shape.c = Coefficient(a, 0);
    // Side grip scales the peak d, but b is divided by d below, so the initial slope stays the
    // same. Less grip therefore means a lower peak that is reached at a smaller angle.
    shape.d = currentSideGrip * (Coefficient(a, 1) * fz * fz + Coefficient(a, 2) * fz);
    // The sine is largest when fz equals coefficient 4: with the defaults the stiffness tops out
    // at 2600 for a load of 8.7 kN and falls again beyond it. Camber lowers it further.
    const float bcd = Coefficient(a, 3) * std::sin(2.0f * std::atan(fz / Coefficient(a, 4))) *
                      (1.0f - Coefficient(a, 5) * std::fabs(camber));
    shape.b = bcd / (shape.c * shape.d);
    shape.e = Coefficient(a, 6) * fz + Coefficient(a, 7);
    shape.sh = Coefficient(a, 9) * fz + Coefficient(a, 10);
    shape.sv = Coefficient(a, 13) + Coefficient(a, 12) * fz + camber * fz * (Coefficient(a, 11) * fz + Coefficient(a, 12));
    return shape;
}

float CarWheel::CalcLongitudinalForce(float load, float slip)
{
    // The held curve is valid only for the load it was built for; another load, or a call outside
    // RoadForce, builds its own. The curve takes percent, so a slip of 0.06 enters as 6.
    const TyreShape shape = m_StepHeld && load == m_HeldLoad ? m_HeldLongitudinal : LongitudinalShape(load);
    return MagicFormula(shape.b, shape.c, shape.d, shape.e, 100.0f * slip + shape.sh);
}

float CarWheel::CalcLateralForce(float load, float angle)
{
    // LateralShape reads the camber. During a held step RoadForce has already refreshed it,
    // otherwise it has to be done here.
    if (!m_StepHeld)
        UpdateCamber();
    const TyreShape shape = m_StepHeld && load == m_HeldLoad ? m_HeldLateral : LateralShape(load);
    // The angle arrives in radians and the curve takes degrees. The vertical shift is added
    // outside the sine, so it can give a side force even at zero angle.
    return MagicFormula(shape.b, shape.c, shape.d, shape.e, angle * kDegreesPerRadian + shape.sh) + shape.sv;
}

// Needs the normal force from SuspensionForce and a fresh camber, since both go into the shapes
// stored here. The flag must be cleared once the step is over, or later calls with the same load
// would get old curves.
void CarWheel::HoldStep()
{
    m_HeldLoad = normalForce;
    m_HeldLongitudinal = LongitudinalShape(normalForce);
    m_HeldLateral = LateralShape(normalForce);
    m_StepHeld = true;
}

void CarWheel::UpdateCamber()
{
    OrvaneEngine::Transform* own = get_transform();
    camber = Vector3::AngleBetween(own->get_upDirection(), own->get_root()->get_upDirection());
}

// A unit slip of 1 is the slip of peak force; the lateral counterpart below does the same with the
// angle.
float CarWheel::CalcLongitudinalForceUnit(float load, float unitSlip)
{
    return CalcLongitudinalForce(load, maxSlip * unitSlip);
}

float CarWheel::CalcLateralForceUnit(float load, float unitAngle)
{
    return CalcLateralForce(load, maxAngle * unitAngle);
}

Vector3 CarWheel::CombinedForce(float load, float slip, float angle)
{
    // A set without a force peak gives that component no force (and no
    // division by a zero peak).
    if (maxSlip == 0.0f || maxAngle == 0.0f)
        ReportMissingPeak();
    const float us = maxSlip != 0.0f ? slip / maxSlip : 0.0f;
    const float ua = maxAngle != 0.0f ? angle / maxAngle : 0.0f;
    // Both slips are measured in units of their peaks and joined into one length p. Each curve is
    // read at p and weighted by its share, so cornering and traction compete for the same grip.
    // With us = 0.6 and ua = 0.8, p is 1: the result is 60 % of the longitudinal peak force and 80
    // % of the lateral one.
    const float p = std::sqrt(us * us + ua * ua);
    if (p <= kSmallestCombinedSlip)
        return {};
    const float lateral = maxAngle != 0.0f ? ua / p * CalcLateralForce(load, p * maxAngle) : 0.0f;
    const float longitudinal = maxSlip != 0.0f ? us / p * CalcLongitudinalForce(load, p * maxSlip) : 0.0f;
    // A wheel that is nearly locked while the car moves slides rather than rolls: the whole force
    // points against the motion, whichever way the wheel faces.
    if (slip < -0.8f)
        return -Vector3::UnitOf(localVelocity) * (std::fabs(lateral) + std::fabs(longitudinal));
    // The second vector is perpendicular to the ground normal, so the longitudinal part runs along
    // the ground. For a normal of (0, 1, 0) it is simply (0, 0, 1).
    return Vector3(1.0f, 0.0f, 0.0f) * lateral + Vector3(0.0f, -groundNormal.z, groundNormal.y) * longitudinal;
}

void CarWheel::ReportMissingPeak()
{
    // CombinedForce runs in every sub-step, so without this flag the message would be logged many
    // times per physics step.
    if (m_MissingPeakReported)
        return;
    m_MissingPeakReported = true;
    OrvaneEngine::GameObject* owner = get_gameObject();
    const std::string name = owner != nullptr ? ScriptString::ToUtf8(owner->get_name()) : std::string();
    const std::string message = "CarWheel \"" + name + "\": the tyre coefficients give no " +
                                (maxSlip == 0.0f ? "longitudinal" : "lateral") +
                                " force peak; that force is left out";
    OrvaneEngine::Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()), owner);
}

float CarWheel::SlipRatio()
{
    // Below 4 m/s the fade-in factor cancels the division by the speed: the
    // slip is a quarter of the difference. At a standstill it is that limit,
    // so that a spinning wheel pushes a car at rest off the spot.
    const float v = Vector3::DotProduct(wheelVelocity, forward);
    if (v == 0.0f)
    {
        slipRatio = 0.25f * angularVelocity * radius;
        return slipRatio;
    }
    const float speed = std::fabs(v);
    // The difference between tread speed and road speed, relative to road speed. A tread speed of
    // 12 at v = 10 gives 2 / 10 = 0.2; a tread speed of 3 at v = 2 gives 0.5 × 1 / 2 = 0.25.
    slipRatio = Clamp01(speed * 0.25f) * (angularVelocity * radius - v) / speed;
    return slipRatio;
}

float CarWheel::SlipAngle()
{
    const Vector3 flat(localVelocity.x, 0.0f, localVelocity.z);
    if (flat.get_lengthSquared() < kSmallestSquaredLength)
        return 0.0f;
    // Rounding can push a unit vector's component just past 1, where asin would return a value
    // that is not a number.
    const float x = std::clamp(Vector3::UnitOf(flat).x, -1.0f, 1.0f);
    // Fades the angle in below 2 m/s so that a nearly resting car does not jitter sideways: at 1
    // m/s d is 0.5 and a quarter of the angle counts.
    const float d = Clamp01(localVelocity.get_length() * 0.5f);
    return -d * d * std::asin(x);
}

Vector3 CarWheel::SuspensionForce()
{
    float spring = compression * fullCompressionSpringForce;
    // With a step rate set, the spring is scaled by step time × rate: a rate of 50 at 0.02 s
    // leaves it unchanged. A rate of 0 skips the scaling.
    if (springStepRate > 0.0f)
        spring = spring * OrvaneEngine::Time::get_deltaTime() * springStepRate;
    // The tyre load is the spring part alone, without the damper and the extra input force.
    // RoadForce relies on it being set first.
    normalForce = spring;
    // The velocity is still that of the previous step, as FixedUpdate renews it only after this
    // call. Motion toward the ground makes the damper term negative and so raises the force.
    const float damper = Vector3::DotProduct(localVelocity, groundNormal) * damping;
    return (suspensionForceInput + spring - damper) * up;
}

Vector3 CarWheel::RoadForce()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    // A slowly turning wheel reacts most sharply to road force and gets the most sub-steps. With a
    // resolution step of 20, a spin of 40 rad/s gives (100 - 40) / 20 = 3; above 100 the result is
    // negative and is raised to 1.
    slipResolution = static_cast<int32_t>((kSubStepSpinLimit - std::fabs(angularVelocity)) / slipResolutionStep);
    if (slipResolution < 1)
        slipResolution = 1;
    inverseSlipResolution = 1.0f / static_cast<float>(slipResolution);
    const float totalInertia = inertia + drivetrainInertia;
    const float driveAngularDelta = driveTorque * dt * inverseSlipResolution / totalInertia;
    totalFrictionTorque = brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake + frictionTorque +
                          driveFrictionTorque * 0.5f * frictionFactor;
    const float frictionAngularDelta = totalFrictionTorque * dt * inverseSlipResolution / totalInertia;
    const float newAngle = maxSteeringAngle * steering;
    // Nothing moves the wheel or changes its load during its step: its
    // rotation, camber and tyre curves are found once for all sub-steps.
    const Quaternion wheelRotation = get_transform()->get_rotation();
    // The order matters: HoldStep builds the lateral curve from the camber found here.
    UpdateCamber();
    HoldStep();
    Vector3 total;
    for (int32_t i = 0; i < slipResolution; ++i)
    {
        // Steering is spread over the sub-steps to avoid a jump in side force. Going from 0° to 8°
        // in 4 sub-steps uses 0, 2, 4 and 6; the next step then starts at 8.
        const float angle = oldAngle + (newAngle - oldAngle) * static_cast<float>(i) / static_cast<float>(slipResolution);
        localRotation = SteeringRotation(angle);
        // For a unit quaternion the conjugate is the inverse. It is kept in a field because the
        // next FixedUpdate needs it before a new steering rotation exists.
        inverseLocalRotation = Quaternion(-localRotation.x, -localRotation.y, -localRotation.z, localRotation.w);
        const Quaternion steered = wheelRotation * localRotation;
        forward = steered * Vector3(0.0f, 0.0f, 1.0f);
        right = steered * Vector3(1.0f, 0.0f, 0.0f);
        rightOnGround = right - groundNormal * Vector3::DotProduct(right, groundNormal);
        forward = Vector3::CrossProduct(rightOnGround, groundNormal);
        // Depends on the forward direction just computed and on the spin left by the previous
        // sub-step, so it cannot be moved out of the loop.
        slipRatio = SlipRatio();
        slipAngle = SlipAngle();
        // While braking, the curve is read at half the slip and the force is scaled by 1.5. A slip
        // of 0.12 is thus taken as 0.06, which keeps the wheel on the rising side of the curve for
        // longer.
        const Vector3 force =
            brake > 0.0f
                ? (inverseSlipResolution * currentGrip * 1.5f) * CombinedForce(normalForce, slipRatio * 0.5f, slipAngle * 0.5f)
                : (inverseSlipResolution * currentGrip) * CombinedForce(normalForce, slipRatio, slipAngle);
        const Vector3 worldForce = steered * force;
        // The road's reaction slows a wheel that drives the car forward. The force already carries
        // the 1/n weight of its sub-step, so the full step time is right here.
        angularVelocity = driveAngularDelta + (angularVelocity - force.z * radius * dt / totalInertia);
        // Applied after drive and road torque, so that a brake stronger than both holds the wheel
        // at exactly 0.
        angularVelocity = TowardZero(angularVelocity, frictionAngularDelta);
        total = total + worldForce;
    }
    // Measured with the final spin. The combined value decides in the next step whether forces are
    // computed, and it also sets the speed of the emitted particles.
    longitudinalSlipVelocity = std::fabs(angularVelocity * radius - Vector3::DotProduct(wheelVelocity, forward));
    lateralSlipVelocity = Vector3::DotProduct(wheelVelocity, right);
    slipVelocity = std::sqrt(longitudinalSlipVelocity * longitudinalSlipVelocity +
                             lateralSlipVelocity * lateralSlipVelocity);
    m_StepHeld = false;
    oldAngle = newAngle;
    return total;
}

// ---- The physics step ----

bool CarWheel::Probe(Vector3 position, OrvaneEngine::RaycastHit& hit)
{
    // The wheel touches the ground at most this far from its mount, with the suspension fully
    // extended.
    const float reach = suspensionTravel + radius;
    bool found = OrvaneEngine::Physics::Raycast(position, -up, hit, reach, kProbeLayers);
    if (!found)
        return false;
    if (OrvaneEngine::Collider* collider = hit.get_collider(); Exists(collider))
    {
        const GroundTag tag = GroundTagOf(collider);
        // The factor scales the drivetrain friction. On loose ground it grows with the car's
        // speed, about 4 at 20 m/s; ground with any other tag leaves the last value in place.
        if (tag == GroundTag::Grip)
            frictionFactor = 1.0f;
        else if (tag == GroundTag::Loose)
            frictionFactor = Required(body)->get_velocity().get_length() * 1.00001f / 5.0f;
        if (!collider->get_isTrigger())
            return true;
    }
    // A trigger under the wheel: the nearest solid hit within reach instead
    // (on equal distances the later one).
    found = false;
    float best = reach;
    Array<OrvaneEngine::RaycastHit>* hits = OrvaneEngine::Physics::RaycastAll(position, -up, reach, kProbeLayers);
    for (int32_t i = 0; i < CountOf(hits); ++i)
    {
        const OrvaneEngine::RaycastHit& candidate = (*hits)[static_cast<uintptr_t>(i)];
        OrvaneEngine::Collider* collider = candidate.get_collider();
        if (Exists(collider) && !collider->get_isTrigger() && !(candidate.get_hitDistance() > best))
        {
            hit = candidate;
            best = candidate.get_hitDistance();
            found = true;
        }
    }
    return found;
}

CarWheel::GroundTag CarWheel::GroundTagOf(OrvaneEngine::Collider* collider)
{
    // The tag string is fetched only when the wheel meets another collider. A tag changed on the
    // same collider goes unnoticed until the wheel has touched a different one.
    if (collider != m_TaggedCollider)
    {
        const std::u16string_view tag = Required(collider->get_tag())->View();
        m_GroundTag = tag == kGripTag ? GroundTag::Grip : (tag == kLooseTag ? GroundTag::Loose : GroundTag::Other);
        m_TaggedCollider = collider;
    }
    return m_GroundTag;
}

void CarWheel::ApplyRollResistance()
{
    // This is the vertical part of the wheel's right direction times the spring force: 0 on level
    // ground, about 0.17 of it when that direction is 80° from vertical. The direction comes from
    // the last RoadForce.
    const float k = std::cos(Vector3::AngleBetween(right, Vector3(0.0f, 1.0f, 0.0f)) / kDegreesPerRadian) *
                    fullCompressionSpringForce;
    if (k < currentGrip * fullCompressionSpringForce)
        body->AddForceAtPosition(k * -right, Required(wheelModel)->get_transform()->get_position());
}

void CarWheel::ApplyFriction(float delta) { angularVelocity = TowardZero(angularVelocity, delta); }

void CarWheel::SpinFreely(float dt)
{
    // The same integration as in RoadForce, but without a road force to slow the wheel down.
    const float totalInertia = inertia + drivetrainInertia;
    angularVelocity += driveTorque * dt * inverseSlipResolution / totalInertia;
    const float friction = brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake + frictionTorque +
                           driveFrictionTorque * frictionFactor;
    ApplyFriction(friction * dt * inverseSlipResolution / totalInertia);
}

void CarWheel::FixedUpdate()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    // RoadForce normally releases the curves itself; clearing the flag here as well means a step
    // that ended early leaves no old curves behind.
    m_StepHeld = false;
    // With surface effects on, the grip values are those ApplySurface chose at the end of the
    // previous step, so they must not be overwritten.
    if (!useSurfaceEffects || !Exists(surfaceEffects))
    {
        currentGrip = grip;
        currentSideGrip = sideGrip;
    }
    // The compression below is divided by the travel, which therefore must not reach 0.
    if (suspensionTravel < kMinimumSuspensionTravel)
        suspensionTravel = kMinimumSuspensionTravel;
    Required(forceLine)->set_enabled(showForceLine);
    OrvaneEngine::Transform* own = get_transform();
    const Vector3 position = own->get_position();
    up = own->get_upDirection();

    OrvaneEngine::RaycastHit hit;
    onGround = Probe(position, hit);
    // Gravity's y is negative, so the result is positive. For 1500 kg, a mass fraction of 0.25 and
    // gravity of -9.81 it is 7357.5 N; at half compression the spring then carries 3678.75 N, a
    // quarter of the car's weight.
    fullCompressionSpringForce = -2.0f * Required(body)->get_mass() * massFraction * OrvaneEngine::Physics::get_gravity().y;
    ApplyRollResistance();

    if (onGround)
    {
        groundNormal = own->InverseTransformDirection(inverseLocalRotation * hit.get_normal());
        // With a radius of 0.3, a travel of 0.2 and a hit at 0.4 this is 1 - 0.1 / 0.2 = 0.5. A
        // hit nearer than the radius gives more than 1, and the spring pushes back with that
        // larger value.
        compression = 1.0f - (hit.get_hitDistance() - radius) / suspensionTravel;
        suspensionForce = SuspensionForce();
        forceLine->SetPosition(1, Vector3(0.0f, suspensionForce.y * kForceLineScale, 0.0f));
        // If the previous step ended with a runaway slip, this one applies no force at all and
        // resets spin and slip, so the next step starts from rest.
        if (slipVelocity < kRunawaySlipVelocity)
        {
            wheelVelocity = body->GetPointVelocity(position);
            localVelocity = own->InverseTransformDirection(inverseLocalRotation * wheelVelocity);
            roadForce = RoadForce();
            body->AddForceAtPosition(suspensionForce + roadForce, position);
        }
        else
        {
            angularVelocity = 0.0f;
            slipVelocity = 0.0f;
        }
    }
    else if (slipVelocity < kFreeSpinSlipVelocity)
        SpinFreely(dt);

    // Runs after the forces because marks and particles depend on this step's slip; the grip
    // chosen here takes effect in the next step.
    if (onGround)
        GroundEffects(hit);
    else
    {
        lastSkid = -1;
        lastTrack = -1;
    }

    // Clamped only now, after the spring has used the raw value, so that the models stay within
    // the suspension's travel.
    compression = Clamp01(compression);
    rotation += angularVelocity * dt;
    UpdateModels();
}

// ---- Ground effects ----

void CarWheel::GroundEffects(const OrvaneEngine::RaycastHit& hit)
{
    if (useSurfaceEffects && Exists(surfaceEffects))
        SurfaceStep(hit);
    else
        DefaultSkidMarks(hit);
}

void CarWheel::DefaultSkidMarks(const OrvaneEngine::RaycastHit& hit)
{
    const float slip = std::fabs(slipRatio);
    // An index of -1 ends the current trail, and the next mark starts a new one instead of being
    // joined to the last. A slip that is not a number also ends up here.
    if (!Exists(skidmarks) || !(slip > kDefaultSkidThreshold))
    {
        lastSkid = -1;
        lastTrack = -1;
        return;
    }
    lastSkid = skidmarks->AddSkidMark(hit.get_hitPoint(), hit.get_normal(), slip, lastSkid);
    if (Exists(dustEmitter))
        EmitParticle(dustEmitter, hit.get_hitPoint() + Jitter(0.1f), Vector3(0.05f * slipVelocity, 0.0f, 0.0f));
}

void CarWheel::SurfaceStep(const OrvaneEngine::RaycastHit& hit)
{
    OrvaneEngine::Texture* texture = GroundTexture(hit);
    // A texture's name is read (a new string) only when the ground shows
    // another texture object than the last one found.
    if (texture != nullptr && texture != m_SurfaceTexture)
    {
        m_SurfaceTexture = texture;
        ScriptString* name = texture->get_name();
        // Surfaces are compared by name, so passing between two texture objects with the same name
        // does not break the skid trail.
        if (surfaceName == nullptr || Required(name)->View() != surfaceName->View())
        {
            surfaceName = name;
            surfaceChanged = true;
            lastSkid = -1;
        }
    }
    System::Collections::Generic::List<SurfaceEffectEntry*>* surfaces = surfaceEffects->surfaces;
    const int32_t count = surfaces != nullptr ? surfaces->get_Count() : 0;
    if (count == 0)
        ApplySurface(surfaceEffects->defaultSurface, hit);
    // Entries that come before the match apply the default surface, and the match then replaces
    // its grip, sounds and drag. If the second of three entries matches, the calls are default,
    // then entry 2, and entry 3 is ignored.
    bool matched = false;
    for (int32_t i = 0; i < count; ++i)
    {
        SurfaceEffectEntry* entry = (*surfaces)[i];
        if (entry == nullptr)
            continue;
        if (OrvaneEngine::Object::op_Equality(entry->texture, texture))
        {
            ApplySurface(entry, hit);
            matched = true;
        }
        else if (!matched)
            ApplySurface(surfaceEffects->defaultSurface, hit);
    }
    // The flag holds for a single step, in which ApplySurface emits no rolling particles.
    surfaceChanged = false;
}

OrvaneEngine::Texture* CarWheel::GroundTexture(const OrvaneEngine::RaycastHit& hit)
{
    OrvaneEngine::Collider* collider = hit.get_collider();
    if (!Exists(collider))
        return nullptr;
    OrvaneEngine::GameObject* ground = collider->get_gameObject();
    // Without an active terrain every ground takes the material path (an
    // unnamed object is no terrain).
    OrvaneEngine::Terrain* terrain = OrvaneEngine::Terrain::get_activeTerrain();
    // The ground counts as the terrain when the two object names are equal, so another object that
    // shares the terrain's name takes this path too.
    if (Exists(terrain) &&
        Required(ground->get_name())->View() == Required(terrain->get_gameObject()->get_name())->View())
    {
        const Vector3 at = Required(wheelModel)->get_transform()->get_position();
        // The terrain has no single texture, so the one dominant under the wheel model's position
        // is used.
        const int32_t index = TerrainSurface::GetMainTexture(at.x, at.z);
        return Required(At(Required(terrain->get_terrainData())->get_splatPrototypes(), index))->get_splatTexture();
    }
    auto* renderer = ScriptCasts::StrictCast<OrvaneEngine::Renderer>(ground->get_renderer());
    if (!Exists(renderer))
        return nullptr;
    OrvaneEngine::Material* material = renderer->get_sharedMaterial();
    if (!Exists(material))
        return nullptr;
    OrvaneEngine::Texture* main = material->get_mainTex();
    // Only a plain 2D texture can identify a surface; anything else is treated as ground without a
    // texture.
    return Exists(ScriptCasts::TestCast<OrvaneEngine::Texture2D>(main)) ? main : nullptr;
}

void CarWheel::ApplySurface(SurfaceEffectEntry* entry, const OrvaneEngine::RaycastHit& hit)
{
    if (entry == nullptr)
    {
        // No entry: no marks, no sounds, the wheel's own grip and the car's own drag.
        lastSkid = -1;
        lastTrack = -1;
        surfaceRollClip = nullptr;
        surfaceSkidClip = nullptr;
        currentGrip = grip;
        currentSideGrip = sideGrip;
        surfaceDrag = 0.0f;
        surfaceAngularDrag = 0.0f;
        return;
    }
    const Vector3 point = hit.get_hitPoint();
    const float slip = std::fabs(slipRatio);
    const float spin = std::fabs(angularVelocity);
    // Skid marks follow the slip, while the spin and track effects below follow the wheel's
    // rotation. A locked wheel can therefore leave skid marks without any tracks.
    if (Exists(entry->skidmarksObject) && slip > entry->skidThreshold)
    {
        skidmarks = entry->skidmarksObject->GetComponent<Skidmarks>();
        lastSkid = Required(skidmarks)->AddSkidMark(point, hit.get_normal(), slip, lastSkid);
        if (Exists(entry->skidParticles))
        {
            dustEmitter = entry->skidParticles->GetComponent<OrvaneEngine::ParticleEmitter>();
            EmitParticle(dustEmitter, point + Jitter(0.1f), Vector3(0.05f * slipVelocity, 0.0f, 0.0f));
        }
    }
    else
        lastSkid = -1;
    if (Exists(entry->spinParticles) && spin > entry->spinThreshold)
    {
        spinEmitter = entry->spinParticles->GetComponent<OrvaneEngine::ParticleEmitter>();
        EmitParticle(spinEmitter, point + Jitter(0.1f), Vector3(0.05f * slipVelocity, 1.0f, 0.0f));
    }
    if (Exists(entry->trackmarksObject) && spin > kRollingSpin)
    {
        trackmarks = entry->trackmarksObject->GetComponent<Skidmarks>();
        // Tracks have a fixed strength of 0.8, as they come from rolling and not from slip.
        lastTrack = Required(trackmarks)->AddSkidMark(point, hit.get_normal(), 0.8f, lastTrack);
    }
    else
        lastTrack = -1;
    if (Exists(entry->rollParticles) && spin > kRollingSpin && !surfaceChanged)
    {
        rollEmitter = entry->rollParticles->GetComponent<OrvaneEngine::ParticleEmitter>();
        EmitParticle(rollEmitter, point + Jitter(0.2f, -0.1f, 0.2f, 0.1f), Vector3(0.05f * slipVelocity, 0.0f, 0.0f));
    }
    surfaceRollClip = Alive(entry->rollSound);
    surfaceSkidClip = Alive(entry->skidSound);
    // The losses are percentages of the wheel's own grip, not of the current one, so they do not
    // add up over the steps: a grip of 1 with a loss of 30 is always 0.7. Zero or negative losses
    // change nothing.
    currentGrip = entry->gripLoss > 0.0f ? grip * (1.0f - entry->gripLoss / 100.0f) : grip;
    currentSideGrip = entry->sideGripLoss > 0.0f ? sideGrip * (1.0f - entry->sideGripLoss / 100.0f) : sideGrip;
    surfaceAngularDrag = entry->angularDrag;
    surfaceDrag = entry->drag;
}

void CarWheel::EmitParticle(OrvaneEngine::ParticleEmitter* emitter, Vector3 position, Vector3 velocity)
{
    // The callers pass on the result of a component lookup, so a particle object without an
    // emitter fails here.
    Required(emitter);
    const float size = OrvaneEngine::Random::Range(emitter->get_minSize(), emitter->get_maxSize());
    const float energy = OrvaneEngine::Random::Range(emitter->get_minEnergy(), emitter->get_maxEnergy());
    emitter->Emit(position, velocity, size, energy, OrvaneEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CarWheel::UpdateModels()
{
    if (!Exists(wheelModel))
        return;
    OrvaneEngine::Transform* model = wheelModel->get_transform();
    // At full compression the model sits at its parent's origin, at none a whole travel below it:
    // a compression of 0.5 with a travel of 0.2 gives y = -0.1.
    const Vector3 position(0.0f, (compression - 1.0f) * suspensionTravel, 0.0f);
    const float steerAngle = steering * maxSteeringAngle;
    const Quaternion turn = Quaternion::FromEulerDegrees(rotation * 57.29578f, steerAngle, 0.0f);
    model->set_localPosition(position);
    model->set_localRotation(turn);
    if (Exists(blurModel))
    {
        OrvaneEngine::Transform* blur = blurModel->get_transform();
        blur->set_localPosition(position);
        blur->set_localRotation(turn);
        // Exactly one of the two models is visible at a time; both are placed first, so the switch
        // shows no jump.
        const bool blurred = angularVelocity > blurSpeed;
        blurModel->SetActive(blurred);
        wheelModel->SetActive(!blurred);
    }
    if (Exists(discModel))
    {
        OrvaneEngine::Transform* disc = discModel->get_transform();
        disc->set_localPosition(position + discOffset);
        disc->set_localRotation(turn);
    }
    if (Exists(caliperModel))
    {
        OrvaneEngine::Transform* caliper = caliperModel->get_transform();
        caliper->set_localPosition(position + caliperOffset);
        // The caliper turns with the steering but does not spin with the wheel.
        caliper->set_localRotation(Quaternion::FromEulerDegrees(0.0f, steerAngle, 0.0f));
    }
}

}  // namespace Racing

// What the wheel finds or creates while running is marked as not serialized; the tuning values and
// scene references are saved.
ORVANE_SCRIPT_CLASS(Racing::CarWheel, OrvaneEngine::ScriptBehaviour, FIELD(wheelModel), FIELD(blurModel),
                    FIELD(discModel), FIELD(discOffset), FIELD(caliperModel), FIELD(caliperOffset), FIELD(axle),
                    FIELD(driven), FIELD(suspensionTravel), FIELD(damping), FIELD(springStepRate),
                    FIELD(brakeFrictionTorque), FIELD(handbrakeFrictionTorque), FIELD(grip), FIELD(sideGrip),
                    FIELD(maxSteeringAngle), FIELD(radius), FIELD(blurSpeed), FIELD(showForceLine), FIELD(inertia),
                    FIELD(frictionTorque), FIELD(massFraction), FIELD(lateralCoefficients),
                    FIELD(longitudinalCoefficients), FIELD(useSurfaceEffects), FIELD(skidmarksHolder),
                    FIELD(surfaceEffects), FIELD(body, System::NonSerializedAttribute),
                    FIELD(forceLine, System::NonSerializedAttribute), FIELD(skidmarks, System::NonSerializedAttribute),
                    FIELD(trackmarks, System::NonSerializedAttribute),
                    FIELD(surfaceName, System::NonSerializedAttribute),
                    FIELD(dustEmitter, System::NonSerializedAttribute),
                    FIELD(spinEmitter, System::NonSerializedAttribute),
                    FIELD(rollEmitter, System::NonSerializedAttribute),
                    FIELD(surfaceRollClip, System::NonSerializedAttribute),
                    FIELD(surfaceSkidClip, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_TaggedCollider, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_SurfaceTexture, System::NonSerializedAttribute), METHOD(Awake), METHOD(Start),
                    METHOD(FixedUpdate));
