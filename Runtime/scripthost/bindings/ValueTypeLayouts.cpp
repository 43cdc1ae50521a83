// The engine reads the script value types through pointers as its own math
// types (and hands its own back as them): their sizes and field offsets must
// agree exactly.
#include <cstddef>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Plane.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Ray.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/player/ScreenManager.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/Resolution.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

// Ray, Bounds and Plane keep their fields private to the class registrations; a
// definition of its own tag reaches them the same way.
struct ValueTypeLayoutCheck;
template <>
struct ScriptClassDefinition<ValueTypeLayoutCheck> {
    static_assert(sizeof(OrvaneEngine::Ray) == sizeof(::Ray));
    static_assert(offsetof(OrvaneEngine::Ray, m_Origin) == offsetof(::Ray, m_Origin));
    static_assert(offsetof(OrvaneEngine::Ray, m_Direction) == offsetof(::Ray, m_Direction));
    static_assert(sizeof(OrvaneEngine::Bounds) == sizeof(AABB));
    static_assert(offsetof(OrvaneEngine::Bounds, m_Center) == offsetof(AABB, m_Center));
    static_assert(offsetof(OrvaneEngine::Bounds, m_Extent) == offsetof(AABB, m_Extent));
    // 16 bytes: the engine writes frustum planes straight into plane arrays.
    static_assert(sizeof(OrvaneEngine::Plane) == 16 && sizeof(::Plane) == 16);
    static_assert(offsetof(OrvaneEngine::Plane, m_Normal) == offsetof(::Plane, normal));
    static_assert(offsetof(OrvaneEngine::Plane, m_Distance) == offsetof(::Plane, distance));
};

namespace {

using namespace OrvaneEngine;

static_assert(sizeof(Vector2) == sizeof(Vector2f));
static_assert(offsetof(Vector2, x) == offsetof(Vector2f, x) && offsetof(Vector2, y) == offsetof(Vector2f, y));

static_assert(sizeof(Vector3) == sizeof(Vector3f));
static_assert(offsetof(Vector3, x) == offsetof(Vector3f, x) && offsetof(Vector3, y) == offsetof(Vector3f, y) &&
              offsetof(Vector3, z) == offsetof(Vector3f, z));

static_assert(sizeof(Vector4) == sizeof(Vector4f));
static_assert(offsetof(Vector4, x) == offsetof(Vector4f, x) && offsetof(Vector4, y) == offsetof(Vector4f, y) &&
              offsetof(Vector4, z) == offsetof(Vector4f, z) && offsetof(Vector4, w) == offsetof(Vector4f, w));

static_assert(sizeof(Quaternion) == sizeof(Quaternionf));
static_assert(offsetof(Quaternion, x) == offsetof(Quaternionf, x) &&
              offsetof(Quaternion, y) == offsetof(Quaternionf, y) &&
              offsetof(Quaternion, z) == offsetof(Quaternionf, z) &&
              offsetof(Quaternion, w) == offsetof(Quaternionf, w));

// Column-major on both sides: mRC at flat index R + 4·C.
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f));
static_assert(offsetof(Matrix4x4, m00) == offsetof(Matrix4x4f, m_Data) + 0 * sizeof(float) &&
              offsetof(Matrix4x4, m10) == offsetof(Matrix4x4f, m_Data) + 1 * sizeof(float) &&
              offsetof(Matrix4x4, m30) == offsetof(Matrix4x4f, m_Data) + 3 * sizeof(float) &&
              offsetof(Matrix4x4, m01) == offsetof(Matrix4x4f, m_Data) + 4 * sizeof(float) &&
              offsetof(Matrix4x4, m12) == offsetof(Matrix4x4f, m_Data) + 9 * sizeof(float) &&
              offsetof(Matrix4x4, m03) == offsetof(Matrix4x4f, m_Data) + 12 * sizeof(float) &&
              offsetof(Matrix4x4, m33) == offsetof(Matrix4x4f, m_Data) + 15 * sizeof(float));

static_assert(sizeof(Color) == sizeof(ColorRGBA));
static_assert(offsetof(Color, r) == offsetof(ColorRGBA, r) && offsetof(Color, g) == offsetof(ColorRGBA, g) &&
              offsetof(Color, b) == offsetof(ColorRGBA, b) && offsetof(Color, a) == offsetof(ColorRGBA, a));

// Red in the lowest byte of the packed word (little-endian).
static_assert(sizeof(Color32) == sizeof(ColorRGBA32));
static_assert(offsetof(Color32, r) == 0 && offsetof(Color32, g) == 1 && offsetof(Color32, b) == 2 &&
              offsetof(Color32, a) == 3);

static_assert(sizeof(Rect) == sizeof(Rectf));
static_assert(offsetof(Rect, x) == offsetof(Rectf, x) && offsetof(Rect, y) == offsetof(Rectf, y) &&
              offsetof(Rect, width) == offsetof(Rectf, width) && offsetof(Rect, height) == offsetof(Rectf, height));

// Returned by value: the same three ints in the same order.
static_assert(sizeof(Resolution) == sizeof(ScreenManager::Resolution));
static_assert(offsetof(Resolution, width) == offsetof(ScreenManager::Resolution, width) &&
              offsetof(Resolution, height) == offsetof(ScreenManager::Resolution, height) &&
              offsetof(Resolution, refreshRate) == offsetof(ScreenManager::Resolution, refreshRate));

}  // namespace
