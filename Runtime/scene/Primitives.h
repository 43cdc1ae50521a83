#pragma once

class GameObject;

// The ready-made primitive game objects scripts can create with one call.
enum class PrimitiveType : int {
    Sphere = 0,
    Capsule = 1,
    Cylinder = 2,
    Cube = 3,
    Plane = 4,
    Quad = 5,
};

// A new active game object named after the primitive, with a Transform, a
// MeshFilter showing the primitive's built-in mesh, a collider of a fitting
// kind and a MeshRenderer drawing with the default material, in that order.
// A type outside 0-5 creates nothing and gives null. A built-in mesh that
// cannot be found leaves the mesh filter empty. Main thread.
GameObject* CreatePrimitive(int type);
