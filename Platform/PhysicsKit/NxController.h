#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/NxControllerDesc.h"

class NxActor;
struct NxGroupsMask;

// A character volume moved by displacements instead of forces: each move
// slides it along what it touches, climbs steps up to the step offset and
// stops on slopes steeper than the slope limit. It owns a kinematic actor with
// one shape of its volume in its scene (the actor's user data stays null).
// Created and released by NxControllerManager.
class NxController {
public:
    void* userData = nullptr;

    NxControllerType getType() const { return m_Type; }

    // Moves by disp and returns in collisionFlags what the move touched
    // (NxControllerFlag). Shapes pass when bit `group` of activeGroups is
    // clear, and so do triggers. A move shorter than minDist is not made.
    // sharpness (0..1] smooths the filtered position's height (1: none).
    virtual void move(const NxVec3& disp, uint32_t activeGroups, float minDist, uint32_t& collisionFlags,
                      float sharpness = 1.0f, const NxGroupsMask* groupsMask = nullptr) = 0;
    // Teleports the volume's centre (and the filtered position) there.
    virtual bool setPosition(const NxExtendedVec3& position) = 0;
    virtual const NxExtendedVec3& getPosition() const = 0;
    virtual const NxExtendedVec3& getFilteredPosition() const = 0;
    virtual NxActor* getActor() const = 0;
    virtual void setStepOffset(float offset) = 0;
    virtual float getStepOffset() const = 0;
    virtual float getSlopeLimit() const = 0;
    virtual float getSkinWidth() const = 0;
    virtual int getUpDirection() const = 0;
    // Off: moves go through everything.
    virtual void setCollision(bool enabled) = 0;
    virtual bool getCollision() const = 0;
    virtual void setInteraction(uint32_t flag) = 0;
    virtual uint32_t getInteraction() const = 0;
    virtual NxUserControllerHitReport* getCallback() const = 0;
    // The world around it changed; the controller keeps no picture of it, so
    // there is nothing to forget.
    virtual void reportSceneChanged() = 0;

protected:
    explicit NxController(NxControllerType type) : m_Type(type) {}
    virtual ~NxController() = default;
    NxController(const NxController&) = delete;
    NxController& operator=(const NxController&) = delete;

private:
    friend class NxControllerManager;
    NxControllerType m_Type;
};
