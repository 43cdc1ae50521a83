#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// One legacy particle as scripts hold it: where it is, how it moves, its
// size, spin and remaining life, and its colour. Plain fields, each with a
// getter and a setter.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float size = 0.0f;
    float rotation = 0.0f;         // degrees
    float angularVelocity = 0.0f;  // degrees per second
    float energy = 0.0f;           // seconds left
    float startEnergy = 0.0f;      // the lifetime it was born with
    Color color;

    Vector3 get_position() const { return position; }
    void set_position(Vector3 value) { position = value; }
    Vector3 get_velocity() const { return velocity; }
    void set_velocity(Vector3 value) { velocity = value; }
    float get_size() const { return size; }
    void set_size(float value) { size = value; }
    float get_rotation() const { return rotation; }
    void set_rotation(float value) { rotation = value; }
    float get_angularVelocity() const { return angularVelocity; }
    void set_angularVelocity(float value) { angularVelocity = value; }
    float get_energy() const { return energy; }
    void set_energy(float value) { energy = value; }
    float get_startEnergy() const { return startEnergy; }
    void set_startEnergy(float value) { startEnergy = value; }
    Color get_color() const { return color; }
    void set_color(Color value) { color = value; }
};

}  // namespace OrvaneEngine
