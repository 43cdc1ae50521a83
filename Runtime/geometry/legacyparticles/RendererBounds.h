#pragma once

#include "Runtime/core/math/AABB.h"

class GameObject;

// The bounds of what a game object shows, for components that size
// themselves after it. A renderer shows when its game object is active in the
// hierarchy, the renderer is enabled and has bounds; otherwise the game object's mesh
// filter's mesh stands in. Each query gives false and the zero box when
// nothing renderable is found. Main thread.

// The showing renderer's bounds expressed in the game object's own space, or
// the mesh's own bounds untransformed.
bool GetRendererLocalBounds(GameObject& gameObject, AABB& out);
// The upright cylinder about the game object's origin that holds its local
// bounds: radius the farther horizontal reach, height twice the top. False
// (the outputs untouched) for a null game object or one without bounds.
bool GetRendererLocalCylinder(GameObject* gameObject, float& radius, float& height);
// The showing renderer's world bounds, or the mesh's bounds moved by the
// game object's transform.
bool GetRendererWorldBounds(GameObject& gameObject, AABB& out);
// GetRendererWorldBounds' box (the zero box when it fails).
AABB GetRendererWorldBoundsValue(GameObject& gameObject);
