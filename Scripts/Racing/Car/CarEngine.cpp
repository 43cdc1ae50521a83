/*
 * Turns throttle and gear into an engine torque that either spins the free engine or goes to the
 * driven wheels, whose spin then gives the engine speed the next step's torque is read from.
 * FixedUpdate keeps the order torque, engine speed, gearbox, road speed, wheel inputs, shift
 * timer, so the limiter and gearbox judge by the previous step's road speed. ShiftUp and ShiftDown
 * only set a timer and target; FixedUpdate holds neutral and engages the gear. Start must run
 * first, since it finds the set-up and the default drags.
 */
#include "Scripts/Racing/Car/CarEngine.h"

#include <cmath>
#include <string>
#include <string_view>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Time.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

namespace {

constexpr float kTwoPi = 6.2831853f;
// 60 / (2 * pi): 100 rad/s is about 955 rpm.
constexpr float kRpmPerRadianPerSecond = 9.549296f;
// Engine rpm per rad/s of wheel spin and unit of overall ratio, with the
// differential's 0.8 share folded in.
constexpr float kWheelSpinToRpm = 7.957747f;
constexpr float kDrivenShare = 0.8f;
constexpr float kKmhPerMetrePerSecond = 3.6f;
constexpr float kMphPerKmh = 0.6214f;
// Above the rev limit the torque falls by this share per rpm.
constexpr float kOverRevFalloff = 0.006f;
// Throttle raises the idle floor of first and reverse by a random rpm in this range.
constexpr int32_t kLaunchRpmMin = 3000;
constexpr int32_t kLaunchRpmMax = 3250;
// Near the rev limit the engine speed flutters by a random rpm in this range.
constexpr int32_t kFlutterRpmMin = 20;
constexpr int32_t kFlutterRpmMax = 100;
constexpr float kFlutterBand = 2000.0f;
// Below this road speed (km/h) the brake pedal toggles first and reverse.
constexpr float kStandstillKmh = 10.0f;

OrvaneEngine::Rigidbody* BodyOf(OrvaneEngine::Component* component)
{
    return Required(ScriptCasts::StrictCast<OrvaneEngine::Rigidbody>(component->get_rigidbody()));
}

}  // namespace

// The text matches the initial gear 2 until the first physics step sets it.
CarEngine::CarEngine() : gearText(ScriptString::NewUtf8(kForwardText)) {}

CarEngineSettings& CarEngine::Settings() { return *Required(Required(setup)->engineSettings); }

// Counts reverse and neutral too: with the default eight ratios the top gear is index 7.
int32_t CarEngine::GearCount() { return CountOf(Required(Settings().gearRatios)); }

float CarEngine::GearRatio(int32_t index) { return At(Settings().gearRatios, index); }

void CarEngine::Start()
{
    setup = ScriptCasts::StrictCast<CarSetup>(GetComponent(ScriptCasts::TypeOf<CarSetup>()));
    audio = ScriptCasts::StrictCast<CarAdvancedAudio>(GetComponent(ScriptCasts::TypeOf<CarAdvancedAudio>()));
    OrvaneEngine::Rigidbody* body = BodyOf(this);
    // Read before any ground overwrites them; HandOverSurface returns to these values where a
    // surface gives no drag of its own.
    defaultAngularDrag = body->get_angularDrag();
    defaultDrag = body->get_drag();
}

// Joins two parabolas at the torque peak and cuts the result above the rev limit. It reads the rpm
// left by the step before.
float CarEngine::CalcEngineMaxTorque()
{
    const CarEngineSettings& s = Settings();
    const float peak = s.maxTorque;
    const float peakRpm = s.maxTorqueRPM;
    float torque;
    // Rises from 0 at standstill to the peak: with 350 N·m at 4000 rpm, 2000 rpm gives 350 * (1 -
    // 0.25) = 262.5.
    if (rpm < peakRpm)
        torque = peak * (1.0f - Sqr(rpm / peakRpm - 1.0f));
    else
    {
        const float powerRpm = s.maxPowerRPM;
        // Torque is power over angular speed: 220 kW at 6500 rpm is about 323 N·m.
        const float powerTorque = 1000.0f * s.maxPower / (powerRpm * kTwoPi / 60.0f);
        // The divisor equals -(powerRpm - peakRpm)^2, so the curve is level at the peak and passes
        // through powerTorque at powerRpm; the two speeds must differ. With the defaults, 7000 rpm
        // gives about 350 - 26.8 * 1.44 = 311 N·m.
        torque = peak + Sqr(rpm - peakRpm) * (peak - powerTorque) /
                            (2.0f * peakRpm * powerRpm - Sqr(powerRpm) - Sqr(peakRpm));
        // The negated test also turns NaN into 0.
        if (!(torque > 0.0f))
            torque = 0.0f;
    }
    if (rpm > s.maxRPM)
    {
        // 100 rpm over the limit leaves 0.4 of the torque; from about 167 rpm over, nothing is
        // left.
        const float scale = 1.0f - kOverRevFalloff * (rpm - s.maxRPM);
        torque *= scale > 0.0f ? scale : 0.0f;
    }
    return rpm < 0.0f ? 0.0f : torque;
}

float CarEngine::GetAverageSlipVelocity()
{
    if (!Exists(setup))
        return averageSlipVelocity = 0.0f;
    const int32_t count = CountOf(setup->wheels);
    // Takes all wheels, driven or not, and adds the values with their signs, so opposite slips
    // cancel.
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        sum += Required(At(setup->wheels, i))->slipVelocity;
    averageSlipVelocity = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    return averageSlipVelocity;
}

void CarEngine::FixedUpdate()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    const CarEngineSettings& s = Settings();
    float t = throttle;
    // A shift requested between two steps has left gear unchanged; neutral takes effect here,
    // before the ratio is read.
    if (shifting)
    {
        gear = 1;
        t = 0.0f;
    }
    const float ratio = GearRatio(gear) * s.finalDriveRatio;
    const float friction = s.engineBaseFriction + rpm * s.engineRPMFriction;
    averageSlipRatio = 0.0f;
    // Friction is added here because it is taken off again later. At 4000 rpm and full throttle,
    // 350 + 185 - 185 leaves exactly the curve's 350 N·m.
    const float engineTorque = shifting ? 0.0f : t * (CalcEngineMaxTorque() + std::fabs(friction));
    // Neutral is recognised by its zero ratio, not by the gear index.
    if (ratio == 0.0f)
        DriveInNeutral(engineTorque, friction, dt);
    else
        DriveWheels(ratio, engineTorque, friction);
    UpdateEngineSpeed(t);
    if (s.automatic && !shifting)
        RunAutomaticGearbox(t);

    // Published after the gearbox has run, so a swap between first and reverse already shows as
    // neutral in this step.
    gearNumber = gear - 1;
    gearText = ScriptString::NewUtf8(gear == 1 ? kNeutralText : (gear > 1 ? kForwardText : kReverseText));
    // The length of the velocity, so it is positive in reverse too.
    speedKmh = BodyOf(this)->get_velocity().get_length() * kKmhPerMetrePerSecond;
    speedMph = speedKmh * kMphPerKmh;
    HandOverWheelInputs();

    if (shifting)
    {
        // With a shiftTime of 0.15 and steps of 0.02 s, the eighth subtraction ends the shift. The
        // target gear first drives in the following step.
        shiftTimer -= dt;
        gear = 1;
        if (shiftTimer <= 0.0f)
        {
            shifting = false;
            shiftTimer = s.shiftTime;
            gear = targetGear;
        }
    }
    BackfireStep(dt);
}

void CarEngine::DriveInNeutral(float engineTorque, float friction, float dt)
{
    // At full throttle and 4000 rpm, a net 350 N·m on an inertia of 0.5 adds 28 rad/s, about 267
    // rpm, in a 0.02 s step.
    engineAngularVelocity += 2.0f * dt * (engineTorque - friction) / Settings().engineInertia;
    BodyOf(this)->AddTorque(-engineOrientation * engineTorque);
}

void CarEngine::DriveWheels(float ratio, float engineTorque, float friction)
{
    const CarEngineSettings& s = Settings();
    Array<CarWheel*>* wheels = Required(setup->wheels);
    const int32_t count = CountOf(wheels);
    int32_t driven = 0;
    for (int32_t i = 0; i < count; ++i)
        driven += Required(At(wheels, i))->driven ? 1 : 0;
    // Without a driven wheel nothing below runs, and nothing divides by the count.
    const float share = driven > 0 ? kDrivenShare / static_cast<float>(driven) : 0.0f;
    // The weights add up to 0.8: two driven wheels at 50 rad/s give 40. The sum is taken before
    // the caps below, so these do not change this step's engine speed.
    float average = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        if ((*wheels)[i]->driven)
            average += share * (*wheels)[i]->angularVelocity;
    for (int32_t i = 0; i < count; ++i)
    {
        CarWheel* wheel = (*wheels)[i];
        if (!wheel->driven)
            continue;
        if (!shifting)
        {
            // k carries the gear's sign: in reverse, a wheel turning backwards gives a positive
            // engine speed, and dividing by k gives a negative spin again. In first gear k is
            // about 164, which caps the wheel near 49 rad/s at 8000 rpm.
            const float k = s.finalDriveRatio * GearRatio(gear) * kWheelSpinToRpm;
            if (wheel->angularVelocity * k > s.maxRPM)
                wheel->angularVelocity = s.maxRPM / k;
            if (s.speedLimiter && speedKmh >= s.speedLimit && wheel->angularVelocity * k > heldRpm)
                wheel->angularVelocity = heldRpm / k;
            differentialTorque = (average - wheel->angularVelocity) * s.differentialLockCoefficient;
            // Engine inertia felt at a wheel grows with the square of the ratio: 0.5 * 20.66^2 *
            // 0.4 is about 85 for each of two driven wheels in first gear.
            wheel->drivetrainInertia = s.engineInertia * ratio * ratio * share;
            wheel->driveTorque = ratio * engineTorque * share + differentialTorque;
            // The absolute ratio keeps the friction's sign in reverse.
            wheel->driveFrictionTorque = friction * std::fabs(ratio) * share;
        }
        averageSlipRatio += share * wheel->slipRatio;
    }
    engineAngularVelocity = ratio * average;
}

void CarEngine::UpdateEngineSpeed(float t)
{
    const CarEngineSettings& s = Settings();
    // heldRpm was stored before the floor, ceiling and flutter below, so these are applied afresh
    // to the held speed and do not build up in it.
    if (s.speedLimiter && speedKmh >= s.speedLimit)
        rpm = heldRpm;
    else
    {
        rpm = engineAngularVelocity * kRpmPerRadianPerSecond;
        heldRpm = rpm;
    }
    float floor = s.minRPM;
    // In first and reverse the floor follows the throttle: half throttle lifts 1000 rpm to roughly
    // 2500 to 2600.
    if (gear == 0 || gear == 2)
        floor += t * static_cast<float>(OrvaneEngine::Random::Range(kLaunchRpmMin, kLaunchRpmMax));
    if (rpm < floor)
        rpm = floor;
    if (rpm > s.maxRPM)
        rpm = s.maxRPM;

    boostRange = s.maxPowerRPM - s.maxTorqueRPM;
    // Cleared before the build-up, so boost restarts from 0 in each braked step.
    if (brake > 0.0f)
        boost = 0.0f;
    if (t > 0.0f && s.maxTorqueRPM <= rpm && rpm <= s.maxPowerRPM)
    {
        // At maxPowerRPM an empty boost fills in one second, at lower speeds proportionally
        // slower.
        const float built = boost + OrvaneEngine::Time::get_deltaTime() * rpm / s.maxPowerRPM;
        boost = built < 1.0f ? built : 1.0f;
    }

    // The band moves with the throttle: with a limit of 8000, flutter starts at 6000 rpm on full
    // throttle and at 4000 on half. It is added after the ceiling, so rpm can pass maxRPM a
    // little.
    const float limiterBand = (0.5f * t + 0.5f) * s.maxRPM;
    if (rpm >= limiterBand - kFlutterBand && gear >= 1 && t > 0.0f)
        rpm += static_cast<float>(OrvaneEngine::Random::Range(kFlutterRpmMin, kFlutterRpmMax));
}

void CarEngine::RunAutomaticGearbox(float t)
{
    const CarEngineSettings& s = Settings();
    // Going to neutral first makes ShiftUp target first gear; from reverse itself it would target
    // neutral. The gear is then 1, so the opposite swap below cannot follow in the same step.
    if (gear == 0 && brake > 0.0f && speedKmh < kStandstillKmh)
    {
        gear = 1;
        ShiftUp();
    }
    if (gear == 2 && brake > 0.0f && speedKmh < kStandstillKmh)
    {
        gear = 1;
        ShiftDown();
    }
    // The gear still holds its old value after ShiftUp, so the blow-off sounds when leaving second
    // or higher. It must get the boost before that is cleared.
    if (rpm >= s.shiftUpRPM && gear >= 1 && t > 0.0f && gear < GearCount() - 1)
    {
        ShiftUp();
        if (Exists(audio) && gear >= 3)
            audio->PlayBlowOff(boost);
        boost = 0.0f;
        shifting = true;
    }
    else if (rpm <= s.shiftDownRPM && gear >= 3)
    {
        ShiftDown();
        shifting = true;
    }
    // Swaps directly, without the shift timer: reverse becomes first, and any other gear becomes
    // reverse.
    if (t < 0.0f && rpm <= s.minRPM)
        gear = gear == 0 ? 2 : 0;
}

void CarEngine::HandOverWheelInputs()
{
    Array<CarWheel*>* wheels = Required(setup->wheels);
    // Whether a driven wheel this step reported a new rolling or skid clip name.
    bool renamed[2] = {false, false};
    for (int32_t i = 0; i < CountOf(wheels); ++i)
    {
        CarWheel* wheel = Required(At(wheels, i));
        wheel->brake = brake;
        wheel->handbrake = handbrake;
        wheel->steering = steering;
        // With several driven wheels, the last one in the array decides the body's drag for this
        // step.
        if (wheel->driven && setup->useSurfaceEffects)
            HandOverSurface(wheel, renamed);
    }
}

namespace {

// The units compared as they are: the names' UTF-8 forms are equal exactly
// when they are.
bool SameName(ScriptString* a, ScriptString* b)
{
    const std::u16string_view name = Required(a)->View();
    // A name not set yet counts as empty.
    return b == nullptr ? name.empty() : name == b->View();
}

// A clip the ground reports is handed on only once a step before reported
// the same name; a new name waits for the next step, whatever the other
// wheels report in this one. No clip is handed on (as none) at once.
// `seen` is the clip whose name `lastName` holds, or null: that clip again
// has that name.
bool Settled(OrvaneEngine::AudioClip* clip, ScriptString*& lastName, OrvaneEngine::AudioClip*& seen,
             ScriptString* noName, bool& renamed)
{
    // Clearing the name means the same clip has to settle again once the wheel is back on that
    // ground.
    if (!Exists(clip))
    {
        lastName = noName;
        seen = nullptr;
        return true;
    }
    // A second wheel on a clip that is new in this step also waits, as renamed is shared by the
    // step's wheels.
    if (clip == seen)
        return !renamed;
    ScriptString* name = clip->get_name();
    // Another clip object with an equal name does not count as new. Two wheels on differently
    // named clips replace lastName in turn at every step, so neither clip is handed on.
    if (!SameName(name, lastName))
    {
        lastName = name;
        renamed = true;
    }
    seen = clip;
    return !renamed;
}

}  // namespace

ScriptString* CarEngine::NoClipName()
{
    if (m_NoClipName == nullptr)
        m_NoClipName = ScriptString::NewUtf8("");
    return m_NoClipName;
}

void CarEngine::HandOverSurface(CarWheel* wheel, bool (&renamed)[2])
{
    const bool hasAudio = Exists(audio);
    // Settled comes first in the condition because it must update the stored name even without an
    // audio component.
    if (Settled(wheel->surfaceRollClip, rollClipName, m_RollClipSeen, NoClipName(), renamed[0]) && hasAudio)
        audio->roadClip = Exists(wheel->surfaceRollClip) ? wheel->surfaceRollClip : nullptr;
    if (Settled(wheel->surfaceSkidClip, skidClipName, m_SkidClipSeen, NoClipName(), renamed[1]) && hasAudio)
    {
        audio->skidClip = Exists(wheel->surfaceSkidClip) ? wheel->surfaceSkidClip : nullptr;
        audio->RefreshSkidSound();
    }
    surfaceDrag = wheel->surfaceDrag;
    surfaceAngularDrag = wheel->surfaceAngularDrag;
    OrvaneEngine::Rigidbody* body = BodyOf(this);
    // A surface drag of 0 means the ground sets none.
    body->set_drag(surfaceDrag != 0.0f ? surfaceDrag : defaultDrag);
    body->set_angularDrag(surfaceAngularDrag != 0.0f ? surfaceAngularDrag : defaultAngularDrag);
}

void CarEngine::ShiftUp()
{
    // A call during a shift or in top gear leaves timer and target alone.
    if (gear < GearCount() - 1 && !shifting)
    {
        shiftTimer = Settings().shiftTime;
        targetGear = gear + 1;
        shifting = true;
        if (Exists(audio))
            audio->PlayGearShift();
    }
    // Lies outside the shift condition and tests the gear being left: second or higher.
    if (!backfiring && !backfireCooldown && gear >= 3)
        StartBackfire(0.2f, 0.3f);
}

void CarEngine::ShiftDown()
{
    if (gear > 0 && !shifting)
    {
        shiftTimer = Settings().shiftTime;
        targetGear = gear - 1;
        shifting = true;
        if (Exists(audio))
            audio->PlayGearShift();
    }
}

void CarEngine::StartBackfire(float minTime, float maxTime)
{
    backfiring = true;
    // Holds the time still to burn; BackfireStep counts it down.
    backfireTime = OrvaneEngine::Random::Range(minTime, maxTime);
    cooldownTimer = 0.0f;
}

void CarEngine::SetFlameActive(bool active)
{
    CarEffectSettings* effects = Exists(setup) ? setup->effects : nullptr;
    if (effects == nullptr || !Exists(effects->flame))
        return;
    // Switching off is skipped for a flame already inactive, since BackfireStep asks for it in
    // every step without a backfire.
    if (active || effects->flame->get_activeSelf())
        effects->flame->SetActiveRecursively(active);
}

bool CarEngine::IsBigBackfire()
{
    CarEffectSettings* effects = Exists(setup) ? setup->effects : nullptr;
    return effects != nullptr && backfireTime > effects->bigBackfireTime;
}

// Called from both FixedUpdate and Update, each passing its own time step.
void CarEngine::BackfireStep(float dt)
{
    if (backfireCooldown)
    {
        cooldownTimer += dt;
        CarEffectSettings* effects = Exists(setup) ? setup->effects : nullptr;
        // Without effect settings the cooldown does not end, so no further backfire starts.
        if (effects != nullptr && cooldownTimer >= effects->cooldownTime)
        {
            cooldownTimer = 0.0f;
            backfireCooldown = false;
        }
    }
    if (backfiring)
    {
        backfireTime -= dt;
        if (backfireTime >= 0.0f)
        {
            SetFlameActive(true);
            // Keeps the call's result, so a sound not reported as played is tried again in the
            // next step. Size is judged by the time left at that moment.
            if (Exists(audio) && !backfireSoundPlayed)
                backfireSoundPlayed = audio->PlayBackfire(IsBigBackfire());
            // Set while the flame still burns, so the cooldown timer already runs during the
            // backfire.
            backfireCooldown = true;
        }
        else
        {
            backfiring = false;
            backfireSoundPlayed = false;
        }
    }
    if (!backfiring)
        SetFlameActive(false);
}

void CarEngine::Update()
{
    const float dt = OrvaneEngine::Time::get_deltaTime();
    if (backfireRequested)
    {
        backfireDelay -= dt;
        if (backfireDelay < 0.0f)
        {
            backfireRequested = false;
            backfireDelay = 1.0f;
            // The request is already cleared, so one that comes due during a cooldown or in a low
            // gear is dropped.
            if (!backfiring && !backfireCooldown && gear >= 3)
                StartBackfire(0.1f, 0.6f);
        }
    }
    BackfireStep(dt);
}

}  // namespace Racing

// Lists object references, the torque axis and the public instance methods; plain state such as
// gear and rpm is absent. Only engineOrientation lacks the non-serialized mark.
ORVANE_SCRIPT_CLASS(Racing::CarEngine, OrvaneEngine::ScriptBehaviour, FIELD(setup, System::NonSerializedAttribute),
                    FIELD(audio, System::NonSerializedAttribute), FIELD(engineOrientation),
                    FIELD(gearText, System::NonSerializedAttribute),
                    FIELD(rollClipName, System::NonSerializedAttribute),
                    FIELD(skidClipName, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_NoClipName, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_RollClipSeen, System::NonSerializedAttribute),
                    PRIVATE_FIELD(m_SkidClipSeen, System::NonSerializedAttribute), METHOD(Start), METHOD(FixedUpdate),
                    METHOD(Update), METHOD(ShiftUp), METHOD(ShiftDown), METHOD(CalcEngineMaxTorque),
                    METHOD(GetAverageSlipVelocity));
