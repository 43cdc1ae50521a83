#pragma once

#include <array>
#include <cstdint>

#include "Platform/PhysicsKit/NxController.h"
#include "Platform/PhysicsKit/NxSceneQuery.h"

class NxCapsuleShape;
class NxControllerManager;
class NxScene;
class NxShape;

// An upright capsule controller. A move runs three passes of capsule sweeps,
// with the capsule grown by the skin width so that the real volume stays that
// far from what it touches:
//  - up: the upward part of the move, plus the step offset when the move
//    goes sideways, stopped by a ceiling;
//  - sides: the horizontal part, sliding along what it meets (a few sweeps);
//    a surface too steep to walk, or an edge, is met as an upright wall;
//  - down: the downward part plus what the up pass lifted, stopped by the ground.
// A lifted move that comes down higher than it started on something above the
// step offset, or in constrained climbing on a surface steeper than the slope
// limit, is made again without the lift.
class NxCapsuleController final : public NxController {
public:
    // The actor and its shape are made by create; null when the scene refuses them.
    static NxCapsuleController* create(NxControllerManager& manager, NxScene& scene,
                                       const NxCapsuleControllerDesc& desc, void* memory);
    // Releases the actor.
    ~NxCapsuleController() override;

    void move(const NxVec3& disp, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
              float sharpness = 1.0f, const NxGroupsMask* groupsMask = nullptr) override;
    bool setPosition(const NxExtendedVec3& position) override;
    const NxExtendedVec3& getPosition() const override { return m_Position; }
    const NxExtendedVec3& getFilteredPosition() const override { return m_Filtered; }
    NxActor* getActor() const override { return m_Actor; }
    void setStepOffset(float offset) override { m_StepOffset = offset; }
    float getStepOffset() const override { return m_StepOffset; }
    float getSlopeLimit() const override { return m_SlopeLimit; }
    float getSkinWidth() const override { return m_SkinWidth; }
    int getUpDirection() const override { return NxUpY; }
    void setCollision(bool enabled) override { m_Collision = enabled; }
    bool getCollision() const override { return m_Collision; }
    void setInteraction(uint32_t flag) override { m_Interaction = flag; }
    uint32_t getInteraction() const override { return m_Interaction; }
    NxUserControllerHitReport* getCallback() const override { return m_Callback; }
    void reportSceneChanged() override {}

    // The shape follows.
    bool setRadius(float radius);
    float getRadius() const { return m_Radius; }
    bool setHeight(float height);
    float getHeight() const { return m_Height; }
    void setClimbingMode(int mode) { m_ClimbingMode = mode; }
    int getClimbingMode() const { return m_ClimbingMode; }

private:
    // Sweeps of the side pass before the rest of a move is given up.
    static constexpr int kSlideIterations = 4;
    // What a sweep met.
    struct Touch {
        NxShape* shape = nullptr;
        NxVec3 point;
        NxVec3 normal;
        float distance = 0.0f;
    };
    // The result of one attempt at a move.
    struct Attempt {
        NxVec3 centre;
        uint32_t flags = 0;
        bool refused = false;
    };

    NxCapsuleController(NxControllerManager& manager, NxScene& scene, const NxCapsuleControllerDesc& desc);
    Attempt attempt(const NxVec3& start, const NxVec3& disp, bool useStep);
    // Whether a lifted move that came down at centre on the touch climbed a
    // step: the touch no higher above the start's foot than the step offset
    // and, when constrained, on an edge or a walkable surface.
    bool isStep(const Touch& touch, const NxVec3& start, const NxVec3& centre) const;
    // Moves centre straight along motion up to the first touch; false when free.
    bool advance(NxVec3& centre, const NxVec3& motion, Touch& touch);
    // The side pass: slides along what it meets; true when it met something.
    bool slide(NxVec3& centre, const NxVec3& motion);
    // The first touch of the grown capsule at centre swept along motion.
    bool sweep(const NxVec3& centre, const NxVec3& motion, Touch& touch) const;
    // The normal of the surface under the touch point (up facing), probed a
    // little towards the capsule's axis; null vector for an edge or a wall.
    NxVec3 surfaceNormal(const Touch& touch, const NxVec3& centre) const;
    bool walkable(const NxVec3& surface) const { return surface.y > 0.0f && surface.y >= m_SlopeLimit; }
    void noteTouch(const Touch& touch);
    void report(const NxVec3& disp);

    NxControllerManager& m_Manager;
    NxScene& m_Scene;
    NxActor* m_Actor = nullptr;
    NxCapsuleShape* m_Shape = nullptr;
    NxUserControllerHitReport* m_Callback;
    NxExtendedVec3 m_Position;
    NxExtendedVec3 m_Filtered;
    float m_Radius;
    float m_Height;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    int m_ClimbingMode;
    uint32_t m_Interaction;
    bool m_Collision = true;
    // During a move.
    uint32_t m_ActiveGroups = 0;
    float m_MinDistance = 0.0f;
    // The shapes an attempt touched, each once: at most one sweep up, the
    // side pass's sweeps and one down.
    std::array<Touch, kSlideIterations + 2> m_Touches;
    uint32_t m_TouchCount = 0;
};
