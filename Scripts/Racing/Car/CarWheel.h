#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ParticleEmitter.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/Racing/Car/Skidmarks.h"
#include "Scripts/Racing/Car/SurfaceEffectsManager.h"

namespace Racing {

// A raycast wheel of a car. Each physics step it casts a ray down from its own
// position to find the ground, pushes the car body up by a spring and damper
// from how far it is compressed, and runs a Magic Formula tyre model over a
// few sub-steps (more the slower it spins) to find the road force and its own
// spin from the drive, brake and friction torques. It also holds the car
// against rolling and moves its visual models.
//
// The engine writes the inputs before each step and reads the spin and slips
// back; the set-up writes most settings. Units: metres, seconds, kilograms,
// newtons; spin in rad/s; slip angles in radians.
//
// The body, the force line and the wheel model are required: a step without
// them stops with a null-reference error. Visual extras are optional.
class CarWheel : public OrvaneEngine::ScriptBehaviour {
public:
    CarWheel();

    // ---- Settings (saved) ----
    OrvaneEngine::GameObject* wheelModel = nullptr;
    // Shown instead of wheelModel while the wheel spins forward faster than blurSpeed.
    OrvaneEngine::GameObject* blurModel = nullptr;
    // Spins and steers with the wheel, at discOffset from wheelModel.
    OrvaneEngine::GameObject* discModel = nullptr;
    OrvaneEngine::Vector3 discOffset;
    // Steers but does not spin, at caliperOffset from wheelModel.
    OrvaneEngine::GameObject* caliperModel = nullptr;
    OrvaneEngine::Vector3 caliperOffset;
    // 0 front, 1 rear.
    int32_t axle = 0;
    bool driven = false;
    // Raised to kMinimumSuspensionTravel at the start of a step.
    float suspensionTravel = 0.2f;
    float damping = 5000.0f;
    // Above 0 the spring force is also scaled by the step length times this.
    float springStepRate = 50.0f;
    float brakeFrictionTorque = 4000.0f;
    float handbrakeFrictionTorque = 0.0f;
    float grip = 1.0f;
    float sideGrip = 1.0f;
    // Degrees at full steering.
    float maxSteeringAngle = 0.0f;
    float radius = 0.34f;
    float blurSpeed = 20.0f;
    bool showForceLine = false;
    float inertia = 2.2f;
    float frictionTorque = 10.0f;
    // The share of the body's weight this wheel carries.
    float massFraction = 0.25f;
    // a0 .. a14 of the lateral force and b0 .. b10 of the longitudinal force.
    Array<float>* lateralCoefficients = nullptr;
    Array<float>* longitudinalCoefficients = nullptr;
    bool useSurfaceEffects = false;
    OrvaneEngine::GameObject* skidmarksHolder = nullptr;
    SurfaceEffectsManager* surfaceEffects = nullptr;

    // ---- Inputs, written by the engine and the sway bar each step ----
    float driveTorque = 0.0f;
    float driveFrictionTorque = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steering = 0.0f;
    float drivetrainInertia = 0.0f;
    float suspensionForceInput = 0.0f;

    // ---- State ----
    float currentGrip = 1.0f;
    float currentSideGrip = 1.0f;
    // Positive rolling forward.
    float angularVelocity = 0.0f;
    float slipRatio = 0.0f;
    float slipAngle = 0.0f;
    float slipVelocity = 0.0f;
    float longitudinalSlipVelocity = 0.0f;
    float lateralSlipVelocity = 0.0f;
    // 0 fully extended .. 1 fully compressed.
    float compression = 0.0f;
    float fullCompressionSpringForce = 0.0f;
    float normalForce = 0.0f;
    OrvaneEngine::Vector3 wheelVelocity;
    OrvaneEngine::Vector3 localVelocity;
    // The hit normal in wheel space with the steering taken out.
    OrvaneEngine::Vector3 groundNormal;
    OrvaneEngine::Vector3 up;
    OrvaneEngine::Vector3 right;
    OrvaneEngine::Vector3 forward;
    OrvaneEngine::Vector3 rightOnGround;
    OrvaneEngine::Vector3 suspensionForce;
    OrvaneEngine::Vector3 roadForce;
    // Accumulated spin angle, rad.
    float rotation = 0.0f;
    OrvaneEngine::Quaternion localRotation = OrvaneEngine::Quaternion::get_identityRotation();
    OrvaneEngine::Quaternion inverseLocalRotation = OrvaneEngine::Quaternion::get_identityRotation();
    // Steering angle (degrees) reached at the end of the last step.
    float oldAngle = 0.0f;
    // Slip ratio and slip angle (rad) of the force peaks.
    float maxSlip = 0.0f;
    float maxAngle = 0.0f;
    int32_t slipResolution = 0;
    float inverseSlipResolution = 0.0f;
    float slipResolutionStep = 10.0f;
    float totalFrictionTorque = 0.0f;
    // Degrees between the wheel's up axis and its root's.
    float camber = 0.0f;
    bool onGround = false;
    float frictionFactor = 1.0f;
    // The name of the last ground texture found (surface effects only).
    ScriptString* surfaceName = nullptr;
    // The ground texture differs from the last step's; cleared at the end of the step.
    bool surfaceChanged = false;
    // The indices of the last skid and track marks, -1 between strips.
    int32_t lastSkid = -1;
    int32_t lastTrack = -1;
    OrvaneEngine::Rigidbody* body = nullptr;
    OrvaneEngine::LineRenderer* forceLine = nullptr;
    Skidmarks* skidmarks = nullptr;
    Skidmarks* trackmarks = nullptr;
    OrvaneEngine::ParticleEmitter* dustEmitter = nullptr;
    OrvaneEngine::ParticleEmitter* spinEmitter = nullptr;
    OrvaneEngine::ParticleEmitter* rollEmitter = nullptr;
    // The current surface's rolling and skid sounds, handed to the car audio by the engine.
    OrvaneEngine::AudioClip* surfaceRollClip = nullptr;
    OrvaneEngine::AudioClip* surfaceSkidClip = nullptr;
    // Body drag and angular drag the current surface asks for (0: the car's
    // own); the engine applies them.
    float surfaceDrag = 0.0f;
    float surfaceAngularDrag = 0.0f;

    // |slip ratio| above which the default skid marks are laid.
    static constexpr float kDefaultSkidThreshold = 0.15f;
    // |spin| in rad/s above which a surface lays track marks and rolling dirt.
    static constexpr float kRollingSpin = 5.0f;

    // The tyre load of the force-peak search, N.
    static constexpr float kPeakSearchLoad = 4000.0f;
    static constexpr float kMinimumSuspensionTravel = 0.05f;
    // At or above this slip velocity (m/s) a step applies no force.
    static constexpr float kRunawaySlipVelocity = 30.0f;
    // Ground tags: kGripTag restores full drive friction, kLooseTag scales it
    // with speed. A collider's tag is read when the wheel first meets it.
    static constexpr const char16_t* kGripTag = u"Road";
    static constexpr const char16_t* kLooseTag = u"Offroad";

    void Awake();
    void Start();
    void FixedUpdate();

    // ---- The tyre model ----
    // Forces in N at a load in N; slip ratio as a fraction, slip angle in rad.
    float CalcLongitudinalForce(float load, float slip);
    float CalcLateralForce(float load, float angle);
    float CalcLongitudinalForceUnit(float load, float unitSlip);
    float CalcLateralForceUnit(float load, float unitAngle);
    // The force in the steered wheel frame (x sideways, z forward).
    OrvaneEngine::Vector3 CombinedForce(float load, float slip, float angle);
    // Searches the slip ratio and slip angle of the force peaks at kPeakSearchLoad.
    void FindForcePeaks();
    float SlipRatio();
    float SlipAngle();
    OrvaneEngine::Vector3 SuspensionForce();
    OrvaneEngine::Vector3 RoadForce();
    void UpdateModels();

    // ---- Ground effects ----
    // Applies one surface for the current ground hit: marks, particles,
    // sounds, grip and drag.
    void ApplySurface(SurfaceEffectEntry* entry, const OrvaneEngine::RaycastHit& hit);
    // One particle of `emitter` at `position` with `velocity`: size and
    // lifetime drawn from the emitter's ranges, opaque white.
    static void EmitParticle(OrvaneEngine::ParticleEmitter* emitter, OrvaneEngine::Vector3 position,
                             OrvaneEngine::Vector3 velocity);

private:
    ORVANE_SCRIPT_ACCESS;

    enum class GroundTag { Other, Grip, Loose };
    // A Magic Formula curve at one load: stiffness, shape, peak, curvature,
    // horizontal and vertical shift.
    struct TyreShape {
        float b = 0.0f;
        float c = 0.0f;
        float d = 0.0f;
        float e = 0.0f;
        float sh = 0.0f;
        float sv = 0.0f;
    };

    // The step's ground probe: hit found or not, into `hit`.
    bool Probe(OrvaneEngine::Vector3 position, OrvaneEngine::RaycastHit& hit);
    void ApplyRollResistance();
    void SpinFreely(float dt);
    // Reduces the spin toward zero by `delta`, stopping at zero.
    void ApplyFriction(float delta);
    // camber from the wheel's and its root's up axes.
    void UpdateCamber();
    TyreShape LongitudinalShape(float load);
    TyreShape LateralShape(float load);
    // Keeps the camber and the curves at the current load for the sub-steps.
    void HoldStep();
    // Logs once, naming the wheel, that a coefficient set has no force peak.
    void ReportMissingPeak();
    // The collider's ground tag, read again only when the wheel meets
    // another collider (reading a tag makes a string).
    GroundTag GroundTagOf(OrvaneEngine::Collider* collider);
    // Marks and dust of the step on the ground: the surface table's, or the
    // default skid marks without one.
    void GroundEffects(const OrvaneEngine::RaycastHit& hit);
    void DefaultSkidMarks(const OrvaneEngine::RaycastHit& hit);
    // Finds the ground texture and applies the matching entries.
    void SurfaceStep(const OrvaneEngine::RaycastHit& hit);
    // The splat texture of the active terrain under the wheel, or the main
    // texture of the hit object's material; null for none.
    OrvaneEngine::Texture* GroundTexture(const OrvaneEngine::RaycastHit& hit);

    bool m_MissingPeakReported = false;
    // Set while the sub-steps run on the camber and curves found at their start.
    bool m_StepHeld = false;
    float m_HeldLoad = 0.0f;
    TyreShape m_HeldLongitudinal;
    TyreShape m_HeldLateral;
    OrvaneEngine::Collider* m_TaggedCollider = nullptr;
    // The last ground texture found, whose name is surfaceName.
    OrvaneEngine::Texture* m_SurfaceTexture = nullptr;
    GroundTag m_GroundTag = GroundTag::Other;
};

}  // namespace Racing
