// The script-callable functions behind the script-side Mesh: creation, the
// vertex channels, triangles, bone weights and bind poses. Channels, triangles
// and recalculation refuse meshes that are not readable.
#include "Runtime/scripthost/bindings/MeshBindings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptArray.h"

namespace {

// The awake mode of objects made from code.
constexpr int32_t kMeshAwakeFromCode = 4;

// Every function that works on a mesh starts here. The checked lookup's result is dereferenced at
// once, so it must not be null.
Mesh& SelfMesh(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<Mesh>(self);
}

// Fetched from the scripting manager on each call, not cached; the getters take the element
// classes of their arrays from it.
const CommonScriptClasses& MeshScriptClasses()
{
    return ScriptingManagerInstance().GetCommonClasses();
}

// Logs "Not allowed to <what> on mesh '<name>'" for a mesh that is not readable.
bool CheckMeshReadable(const Mesh& mesh, const char* what)
{
    if (mesh.IsReadable())
        return true;
    // The mesh's instance id goes along with the text, tying the message to the object that caused
    // it.
    ErrorString(PrintfToString("Not allowed to %s on mesh '%s'", what, mesh.GetName()).c_str(), mesh.GetInstanceID());
    return false;
}

// Views a script array's storage as T without copying or checking the element type, so T must have
// the same layout as the script element. Null and empty arrays both give a null pointer, and the
// result is valid only while the array is.
template <class T>
const T* MeshArrayElements(ScriptArray* array)
{
    return array != nullptr && array->Length() != 0 ? reinterpret_cast<const T*>(array->Data()) : nullptr;
}

// The setters pass this together with MeshArrayElements, so the pointer and the count describe the
// same array.
uint32_t MeshArrayCount(ScriptArray* array)
{
    return static_cast<uint32_t>(ScriptApi::ArrayLength(array));
}

// A new array of the channel's values as `dimension` floats per vertex.
// Stored floats are copied, half and byte formats converted; a channel with
// fewer components than asked leaves the rest 0. Empty when absent.
ScriptArray* MeshChannelToArray(Mesh& mesh, int channel, int dimension, ScriptClass* elementClass, const char* what)
{
    // The size of one array element: 3 floats give 12 bytes, 4 floats give 16. It must equal the
    // size of the script class passed in.
    const int elementSize = dimension * static_cast<int>(sizeof(float));
    // Checked before readability, because even a refused call has to return an array of this
    // class.
    ScriptClass* klass = ScriptApi::CheckNotNull(elementClass);
    if (!CheckMeshReadable(mesh, what))
        return ScriptApi::NewArray(klass, elementSize, 0);
    const VertexData& data = mesh.GetVertexData();
    // A missing channel is not an error: script gets an empty array and nothing is logged.
    if (!data.HasChannel(channel) || data.GetDataPtr() == nullptr)
        return ScriptApi::NewArray(klass, elementSize, 0);
    const uint32_t count = data.GetVertexCount();
    ScriptArray* array = ScriptApi::NewArray(klass, elementSize, count);
    // Describes the new array as a vertex buffer with a single stream holding only this channel,
    // so the general channel copy can fill it. All that is not set below stays zero.
    StreamInfo streams[kMaxVertexStreams] = {};
    streams[0].channelMask = ChannelBit(channel);
    // The stride is the element size, so values are packed back to back. It must fit in 8 bits;
    // the largest used here is 16, for tangents.
    streams[0].stride = static_cast<uint8_t>(elementSize);
    ChannelInfo channels[kChannelCount] = {};
    // Asking for floats here is what makes the copy convert the compressed source formats.
    channels[channel].format = kChannelFormatFloat;
    channels[channel].dimension = static_cast<uint8_t>(dimension);
    // The mask limits the copy to the one channel, and the data is written directly into the
    // script array's storage, with no buffer in between.
    VertexData::CopyChannels(count, ChannelBit(channel), data.GetStreams(), data.GetChannels(), data.GetDataPtr(),
                             streams, channels, reinterpret_cast<uint8_t*>(array->Data()));
    return array;
}

// ---- Creation and clearing ----

void Mesh_Internal_Create(ScriptObject* scriptObject)
{
    // Creates a registered mesh of its own and binds it to the script object under construction.
    // The steps run in order: create, reset, connect, awake.
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    mesh->Reset();
    // Connected before OnAwake, so the mesh already has its script object when it wakes.
    ConnectScriptObject(scriptObject, mesh);
    mesh->OnAwake(kMeshAwakeFromCode);
}

void Mesh_Clear(ScriptObject* self, int32_t keepVertexLayout)
{
    // Script passes the flag as a 32-bit integer; any value other than 0 keeps the layout.
    SelfMesh(self).Clear(keepVertexLayout != 0);
}

// ---- Vertex channels ----

ScriptArray* Mesh_get_vertices(ScriptObject* self)
{
    // The dimension and the element class have to agree: 3 floats for vector3. The same holds for
    // each getter below.
    return MeshChannelToArray(SelfMesh(self), kChannelVertex, 3, MeshScriptClasses().vector3, "access vertices");
}

void Mesh_set_vertices(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    // An unreadable mesh is logged and left as it was. A null or empty array still reaches
    // SetVertices, with a null pointer.
    if (CheckMeshReadable(mesh, "access vertices"))
        mesh.SetVertices(MeshArrayElements<Vector3f>(values), MeshArrayCount(values));
}

ScriptArray* Mesh_get_normals(ScriptObject* self)
{
    return MeshChannelToArray(SelfMesh(self), kChannelNormal, 3, MeshScriptClasses().vector3, "access normals");
}

void Mesh_set_normals(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    if (CheckMeshReadable(mesh, "access normals"))
        mesh.SetNormals(MeshArrayElements<Vector3f>(values), MeshArrayCount(values));
}

ScriptArray* Mesh_get_tangents(ScriptObject* self)
{
    // Four components, unlike normals, so each element takes 16 bytes.
    return MeshChannelToArray(SelfMesh(self), kChannelTangent, 4, MeshScriptClasses().vector4, "access tangents");
}

void Mesh_set_tangents(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    if (CheckMeshReadable(mesh, "access tangents"))
        mesh.SetTangents(MeshArrayElements<Vector4f>(values), MeshArrayCount(values));
}

ScriptArray* Mesh_get_uv(ScriptObject* self)
{
    return MeshChannelToArray(SelfMesh(self), kChannelUV, 2, MeshScriptClasses().vector2, "access uv");
}

void Mesh_set_uv(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    // The setter picks the set by index: 0 goes with kChannelUV here, and 1 with kChannelUV2 in
    // the uv2 setter.
    if (CheckMeshReadable(mesh, "access uv"))
        mesh.SetUV(0, MeshArrayElements<Vector2f>(values), MeshArrayCount(values));
}

ScriptArray* Mesh_get_uv2(ScriptObject* self)
{
    return MeshChannelToArray(SelfMesh(self), kChannelUV2, 2, MeshScriptClasses().vector2, "access uv2");
}

void Mesh_set_uv2(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    if (CheckMeshReadable(mesh, "access uv2"))
        mesh.SetUV(1, MeshArrayElements<Vector2f>(values), MeshArrayCount(values));
}

void Mesh_set_colors(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    // Takes colours of the float type; the function below takes the 32-bit type. Both report a
    // refusal with the same words.
    if (CheckMeshReadable(mesh, "access colors"))
        mesh.SetColors(MeshArrayElements<ColorRGBA>(values), MeshArrayCount(values));
}

void Mesh_set_colors32(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    if (CheckMeshReadable(mesh, "access colors"))
        mesh.SetColors32(MeshArrayElements<ColorRGBA32>(values), MeshArrayCount(values));
}

// ---- Derived data ----

void Mesh_RecalculateBounds(ScriptObject* self)
{
    Mesh& mesh = SelfMesh(self);
    // The bounds are worked out from the mesh itself, which is why it has to be readable.
    if (CheckMeshReadable(mesh, "call RecalculateBounds()"))
        mesh.RecomputeBounds();
}

void Mesh_RecalculateNormals(ScriptObject* self)
{
    Mesh& mesh = SelfMesh(self);
    if (CheckMeshReadable(mesh, "call RecalculateNormals()"))
        mesh.RecalculateNormals();
}

// Kept for scripts; the mesh is not even looked at.
void Mesh_Optimize(ScriptObject* /*self*/) {}

void Mesh_MarkDynamic(ScriptObject* self)
{
    Mesh& mesh = SelfMesh(self);
    // A hint only, so an unreadable mesh is skipped without the error the other functions log.
    if (mesh.IsReadable())
        mesh.SetDynamicHint();
}

// ---- Triangles ----

ScriptArray* Mesh_get_triangles(ScriptObject* self)
{
    Mesh& mesh = SelfMesh(self);
    // Checked first because the refusal below also returns an array of this class.
    ScriptClass* intClass = ScriptApi::CheckNotNull(MeshScriptClasses().int32);
    if (!CheckMeshReadable(mesh, "access triangles"))
        return ScriptApi::NewArray(intClass, sizeof(int32_t), 0);
    std::vector<uint32_t> triangles;
    // Collects the triangles of the whole mesh in one list, so the borders between submeshes are
    // not visible to script.
    mesh.GetAllTriangles(triangles);
    ScriptArray* array = ScriptApi::NewArray(intClass, sizeof(int32_t), static_cast<intptr_t>(triangles.size()));
    // Signed and unsigned 32-bit integers have the same size, so the indices are copied byte for
    // byte. The test avoids calling memcpy with the possibly null pointer of an empty vector.
    if (!triangles.empty())
        std::memcpy(array->Data(), triangles.data(), triangles.size() * sizeof(int32_t));
    return array;
}

void Mesh_set_triangles(ScriptObject* self, ScriptArray* values)
{
    Mesh& mesh = SelfMesh(self);
    if (!CheckMeshReadable(mesh, "access triangles"))
        return;
    // Reduces the mesh to one submesh before the new list is assigned, so assigning triangles
    // replaces a multi-part layout. This comes after the readability test, so a refused call keeps
    // the existing submeshes.
    mesh.SetSubMeshCount(1, false);
    mesh.SetTrianglesFromScript(MeshArrayElements<int32_t>(values), MeshArrayCount(values));
}

int32_t Mesh_get_vertexCount(ScriptObject* self)
{
    // Only a count is read, so there is no readability test.
    return static_cast<int32_t>(SelfMesh(self).GetVertexCount());
}

// ---- Skin ----

ScriptArray* Mesh_get_boneWeights(ScriptObject* self)
{
    Mesh& mesh = SelfMesh(self);
    ScriptClass* weightClass = ScriptApi::CheckNotNull(MeshScriptClasses().boneWeight);
    const LabeledArray<BoneInfluence>& skin = mesh.GetSkin();
    // Script expects one weight per vertex, so the array follows the vertex count; a mesh without
    // skin gives an empty array.
    const uint32_t count = skin.empty() ? 0 : mesh.GetVertexCount();
    ScriptArray* array = ScriptApi::NewArray(weightClass, sizeof(BoneInfluence), count);
    // Guards against the two sizes differing. With 4 vertices and 3 skin entries, 3 are copied and
    // the fourth keeps its initial value; with 5 entries, only 4 are copied, so the array is not
    // overrun.
    const size_t copied = std::min<size_t>(count, skin.size());
    if (copied != 0)
        std::memcpy(array->Data(), skin.data(), copied * sizeof(BoneInfluence));
    return array;
}

void Mesh_set_boneWeights(ScriptObject* self, ScriptArray* values)
{
    // Like the other skin functions, this does not test whether the mesh is readable.
    SelfMesh(self).SetBoneWeights(MeshArrayElements<BoneInfluence>(values), MeshArrayCount(values));
}

ScriptArray* Mesh_get_bindposes(ScriptObject* self)
{
    // A reference to the mesh's own list; the copy below gives script an array of its own, so
    // editing it has no effect until it is assigned back.
    const LabeledArray<Matrix4x4f>& poses = SelfMesh(self).GetBindPoses();
    ScriptClass* matrixClass = ScriptApi::CheckNotNull(MeshScriptClasses().matrix4x4);
    ScriptArray* array =
        ScriptApi::NewArray(matrixClass, sizeof(Matrix4x4f), static_cast<intptr_t>(poses.size()));
    // Copies whole matrices as bytes, which needs the script matrix to have the same layout as
    // Matrix4x4f.
    if (!poses.empty())
        std::memcpy(array->Data(), poses.data(), poses.size() * sizeof(Matrix4x4f));
    return array;
}

void Mesh_set_bindposes(ScriptObject* self, ScriptArray* values)
{
    // A null or empty array arrives as a null pointer, so SetBindPoses must go by the count.
    SelfMesh(self).SetBindPoses(MeshArrayElements<Matrix4x4f>(values), MeshArrayCount(values));
}

}  // namespace

// Tied by string to the script-side method; a changed signature above must be matched by the
// script declaration.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::Internal_Create", &Mesh_Internal_Create);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::Clear", &Mesh_Clear);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_vertices", &Mesh_get_vertices);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_vertices", &Mesh_set_vertices);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_normals", &Mesh_get_normals);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_normals", &Mesh_set_normals);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_tangents", &Mesh_get_tangents);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_tangents", &Mesh_set_tangents);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_uv", &Mesh_get_uv);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_uv", &Mesh_set_uv);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_uv2", &Mesh_get_uv2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_uv2", &Mesh_set_uv2);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_colors", &Mesh_set_colors);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_colors32", &Mesh_set_colors32);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::RecalculateBounds", &Mesh_RecalculateBounds);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::RecalculateNormals", &Mesh_RecalculateNormals);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::Optimize", &Mesh_Optimize);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_triangles", &Mesh_get_triangles);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_triangles", &Mesh_set_triangles);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_vertexCount", &Mesh_get_vertexCount);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_boneWeights", &Mesh_get_boneWeights);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_boneWeights", &Mesh_set_boneWeights);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::get_bindposes", &Mesh_get_bindposes);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::set_bindposes", &Mesh_set_bindposes);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.Mesh::MarkDynamic", &Mesh_MarkDynamic);
