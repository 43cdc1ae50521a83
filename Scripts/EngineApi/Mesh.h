#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/BoneWeight.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"

namespace OrvaneEngine {

// Geometry made or changed from script code. Every getter returns a new
// array and every setter copies the array it is given; a mesh that is not
// readable refuses its channels and triangles with an error.
class Mesh : public Object {
public:
    // A new empty mesh.
    static Mesh* New();
    static void Internal_Create(Mesh* self);

    void Clear(bool keepVertexLayout = true);
    Array<Vector3>* get_vertices();
    void set_vertices(Array<Vector3>* value);
    Array<Vector3>* get_normals();
    void set_normals(Array<Vector3>* value);
    Array<Vector4>* get_tangents();
    void set_tangents(Array<Vector4>* value);
    Array<Vector2>* get_uv();
    void set_uv(Array<Vector2>* value);
    Array<Vector2>* get_uv2();
    void set_uv2(Array<Vector2>* value);
    void set_colors(Array<Color>* value);
    void set_colors32(Array<Color32>* value);
    // Every sub-mesh's triangles; setting leaves one sub-mesh.
    Array<int32_t>* get_triangles();
    void set_triangles(Array<int32_t>* value);
    int32_t get_vertexCount();
    Array<BoneWeight>* get_boneWeights();
    void set_boneWeights(Array<BoneWeight>* value);
    Array<Matrix4x4>* get_bindposes();
    void set_bindposes(Array<Matrix4x4>* value);
    void RecalculateBounds();
    void RecalculateNormals();
    void Optimize();
    void MarkDynamic();
};

}  // namespace OrvaneEngine
