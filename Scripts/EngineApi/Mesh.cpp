/*
 * Forwards the script-side Mesh to the engine: each member except New holds a ScriptCallable bound
 * to an engine method by its signature text, and passes its arguments straight through. The
 * callable is a function-local static, so it is constructed the first time control reaches that
 * member and reused on later calls. No mesh data is kept or checked here; arrays go to and come
 * from the engine as they are. The registration at the end lists the members for script
 * reflection.
 */
#include "Scripts/EngineApi/Mesh.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

// The script object is allocated first because Internal_Create takes it as its argument, and the
// pointer is handed out only once that call has returned.
Mesh* Mesh::New()
{
    Mesh* self = NewScriptObject<Mesh>();
    Internal_Create(self);
    return self;
}

void Mesh::Internal_Create(Mesh* self)
{
    // The text and the C++ signature describe the same call and must be changed together, since
    // the compiler can't compare them. This method is static, so its Mesh argument appears in
    // both. For the instance methods below, the receiver is the first C++ parameter but is not in
    // the text's parameter list.
    static ScriptCallable<void(Mesh*)> call("OrvaneEngine.Mesh::Internal_Create(OrvaneEngine.Mesh)");
    call(self);
}

void Mesh::Clear(bool keepVertexLayout)
{
    // A System.Boolean travels as int32_t, so the C++ type differs from the text on purpose.
    static ScriptCallable<void(Mesh*, int32_t)> call("OrvaneEngine.Mesh::Clear(System.Boolean)");
    call(this, keepVertexLayout ? 1 : 0);
}

Array<Vector3>* Mesh::get_vertices()
{
    static ScriptCallable<Array<Vector3>*(Mesh*)> call("OrvaneEngine.Mesh::get_vertices()");
    return call(this);
}

void Mesh::set_vertices(Array<Vector3>* value)
{
    // An array parameter is written in the text as its element type followed by [], while the C++
    // side uses a pointer to Array of that element.
    static ScriptCallable<void(Mesh*, Array<Vector3>*)> call("OrvaneEngine.Mesh::set_vertices(OrvaneEngine.Vector3[])");
    call(this, value);
}

Array<Vector3>* Mesh::get_normals()
{
    static ScriptCallable<Array<Vector3>*(Mesh*)> call("OrvaneEngine.Mesh::get_normals()");
    return call(this);
}

void Mesh::set_normals(Array<Vector3>* value)
{
    static ScriptCallable<void(Mesh*, Array<Vector3>*)> call("OrvaneEngine.Mesh::set_normals(OrvaneEngine.Vector3[])");
    call(this, value);
}

Array<Vector4>* Mesh::get_tangents()
{
    static ScriptCallable<Array<Vector4>*(Mesh*)> call("OrvaneEngine.Mesh::get_tangents()");
    return call(this);
}

// Tangents have four components, where normals have three, so an array built for set_normals does
// not fit here.
void Mesh::set_tangents(Array<Vector4>* value)
{
    static ScriptCallable<void(Mesh*, Array<Vector4>*)> call("OrvaneEngine.Mesh::set_tangents(OrvaneEngine.Vector4[])");
    call(this, value);
}

Array<Vector2>* Mesh::get_uv()
{
    static ScriptCallable<Array<Vector2>*(Mesh*)> call("OrvaneEngine.Mesh::get_uv()");
    return call(this);
}

void Mesh::set_uv(Array<Vector2>* value)
{
    static ScriptCallable<void(Mesh*, Array<Vector2>*)> call("OrvaneEngine.Mesh::set_uv(OrvaneEngine.Vector2[])");
    call(this, value);
}

Array<Vector2>* Mesh::get_uv2()
{
    static ScriptCallable<Array<Vector2>*(Mesh*)> call("OrvaneEngine.Mesh::get_uv2()");
    return call(this);
}

void Mesh::set_uv2(Array<Vector2>* value)
{
    static ScriptCallable<void(Mesh*, Array<Vector2>*)> call("OrvaneEngine.Mesh::set_uv2(OrvaneEngine.Vector2[])");
    call(this, value);
}

void Mesh::set_colors(Array<Color>* value)
{
    static ScriptCallable<void(Mesh*, Array<Color>*)> call("OrvaneEngine.Mesh::set_colors(OrvaneEngine.Color[])");
    call(this, value);
}

// Has its own engine entry rather than converting to Color and calling set_colors, so the elements
// cross as Color32.
void Mesh::set_colors32(Array<Color32>* value)
{
    static ScriptCallable<void(Mesh*, Array<Color32>*)> call("OrvaneEngine.Mesh::set_colors32(OrvaneEngine.Color32[])");
    call(this, value);
}

Array<int32_t>* Mesh::get_triangles()
{
    static ScriptCallable<Array<int32_t>*(Mesh*)> call("OrvaneEngine.Mesh::get_triangles()");
    return call(this);
}

void Mesh::set_triangles(Array<int32_t>* value)
{
    static ScriptCallable<void(Mesh*, Array<int32_t>*)> call("OrvaneEngine.Mesh::set_triangles(System.Int32[])");
    call(this, value);
}

// Asks the engine for the number alone, which spares the new array that get_vertices would make
// just to be counted.
int32_t Mesh::get_vertexCount()
{
    static ScriptCallable<int32_t(Mesh*)> call("OrvaneEngine.Mesh::get_vertexCount()");
    return call(this);
}

Array<BoneWeight>* Mesh::get_boneWeights()
{
    static ScriptCallable<Array<BoneWeight>*(Mesh*)> call("OrvaneEngine.Mesh::get_boneWeights()");
    return call(this);
}

void Mesh::set_boneWeights(Array<BoneWeight>* value)
{
    static ScriptCallable<void(Mesh*, Array<BoneWeight>*)> call("OrvaneEngine.Mesh::set_boneWeights(OrvaneEngine.BoneWeight[])");
    call(this, value);
}

Array<Matrix4x4>* Mesh::get_bindposes()
{
    static ScriptCallable<Array<Matrix4x4>*(Mesh*)> call("OrvaneEngine.Mesh::get_bindposes()");
    return call(this);
}

void Mesh::set_bindposes(Array<Matrix4x4>* value)
{
    static ScriptCallable<void(Mesh*, Array<Matrix4x4>*)> call("OrvaneEngine.Mesh::set_bindposes(OrvaneEngine.Matrix4x4[])");
    call(this, value);
}

void Mesh::RecalculateBounds()
{
    static ScriptCallable<void(Mesh*)> call("OrvaneEngine.Mesh::RecalculateBounds()");
    call(this);
}

void Mesh::RecalculateNormals()
{
    static ScriptCallable<void(Mesh*)> call("OrvaneEngine.Mesh::RecalculateNormals()");
    call(this);
}

void Mesh::Optimize()
{
    static ScriptCallable<void(Mesh*)> call("OrvaneEngine.Mesh::Optimize()");
    call(this);
}

void Mesh::MarkDynamic()
{
    static ScriptCallable<void(Mesh*)> call("OrvaneEngine.Mesh::MarkDynamic()");
    call(this);
}

}  // namespace OrvaneEngine

// Internal_Create is registered beside New. A method added to the class needs its own entry here
// to be part of this registration.
ORVANE_SCRIPT_CLASS(OrvaneEngine::Mesh, OrvaneEngine::Object, METHOD(New), METHOD(Internal_Create), METHOD(Clear), METHOD(get_vertices), METHOD(set_vertices), METHOD(get_normals), METHOD(set_normals), METHOD(get_tangents), METHOD(set_tangents), METHOD(get_uv), METHOD(set_uv), METHOD(get_uv2), METHOD(set_uv2), METHOD(set_colors), METHOD(set_colors32), METHOD(get_triangles), METHOD(set_triangles), METHOD(get_vertexCount), METHOD(get_boneWeights), METHOD(set_boneWeights), METHOD(get_bindposes), METHOD(set_bindposes), METHOD(RecalculateBounds), METHOD(RecalculateNormals), METHOD(Optimize), METHOD(MarkDynamic));
