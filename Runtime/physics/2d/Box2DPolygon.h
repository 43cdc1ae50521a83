#pragma once

#include "Runtime/core/math/Vector2f.h"

// True when the points make a proper convex Box2D polygon: 3 to 8 points;
// after welding points closer than 0.05, at least 3 remain, their convex hull
// has at most 8 points, every hull edge is longer than 1.1920929e-7 and the
// area is finite and above 1.1920929e-7.
bool IsValidBox2DPolygon(const Vector2f* points, int count);
