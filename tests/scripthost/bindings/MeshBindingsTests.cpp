// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptArray.h"
#include "geometry/mesh/MeshSceneTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/devices/RecordingGfxDevice.h"
#include "tests/devices/StubVBO.h"

namespace {

using Self = ScriptObject*;

// Wraps a binding found by its full name, parameter types included. The signature is the test's
// own claim and must agree with that name. The tests keep the results in function-level statics,
// so each is built once per process.
template <class Signature>
ScriptCallable<Signature> Call(const char* name)
{
    return ScriptCallable<Signature>(name);
}

// StartScriptBindings over the engine's own mesh filter (the scene runtime
// of the other binding tests puts a recording component in its place).
void StartMeshScriptBindings()
{
    StartMeshSceneRuntime();
    ScriptApi::CurrentDomain();
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    // The manager is given one assembly to load, the engine's own script library.
    names.emplace_back("OrvaneEngine.dll");
    manager->SetAssemblyNames(names);
    {
        // The capture lives for this block alone, so console output from waking the manager stays
        // out of what the tests look at.
        ConsoleCapture quiet;
        manager->OnAwake(1);
    }
    RegisterScriptCallablesWithModules();
}

// Each test starts with a readable four-vertex mesh named "Rock", its script wrapper and an empty
// log. The bindings are called on the wrapper, and the results are checked against the native
// mesh.
class MeshBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartMeshScriptBindings();
        // Set before the mesh is made, so the mesh never works with a device left by another test.
        SetCurrentGfxDevice(&device);
        mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
        mesh->SetName("Rock");
        // A unit square in the z = 0 plane. The two triangles share the edge from vertex 1 to
        // vertex 2, and no channel other than positions is filled, which the tests for absent
        // normals and skin depend on.
        const Vector3f points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(points, 4);
        const int32_t triangles[6] = {0, 1, 2, 2, 1, 3};
        mesh->SetTrianglesFromScript(triangles, 6);
        self = ObjectToScriptWrapper(mesh);
        ASSERT_NE(self, nullptr);
        LogCapture::Entries().clear();  // what starting up reported
    }
    void TearDown() override
    {
        // A test that destroys the mesh itself sets the pointer to null, so it isn't freed twice.
        if (mesh != nullptr)
            DestroyObjectAndFree(mesh);
        // The device is a member and dies with the fixture, so the global pointer is unset here.
        // The mesh goes first, while a device is still current.
        SetCurrentGfxDevice(nullptr);
    }

    // Copies a script array into a vector by reading its raw storage as T, so T must have the same
    // layout as the array's elements. A null array fails the test and gives an empty vector.
    // GoogleTest's ASSERT macros need a void function, hence the EXPECT with a separate return.
    template <class T>
    static std::vector<T> Elements(ScriptArray* array)
    {
        EXPECT_NE(array, nullptr);
        if (array == nullptr)
            return {};
        const T* first = reinterpret_cast<const T*>(array->Data());
        return std::vector<T>(first, first + array->Length());
    }

    // A null device is enough for tests that look at mesh data alone. The drawing test swaps in
    // one that keeps its uploads.
    GfxDeviceNull device{GfxRenderer::None};
    LogCapture log;
    Mesh* mesh = nullptr;
    // The script wrapper of mesh. It remains usable as an argument after the native mesh is
    // destroyed.
    Self self = nullptr;
};

}  // namespace

TEST_F(MeshBindings, ChannelGettersCopyPresentChannelsAndRefuseUnreadableMeshes)
{
    static auto vertices = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_vertices()");
    static auto normals = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_normals()");
    static auto uv = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_uv()");
    static auto vertexCount = Call<int32_t(Self)>("OrvaneEngine.Mesh::get_vertexCount()");
    const std::vector<Vector3f> positions = Elements<Vector3f>(vertices(self));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[3], Vector3f(1, 1, 0));
    // A channel the mesh lacks gives an empty array, not null, since Elements fails on null.
    EXPECT_TRUE(Elements<Vector3f>(normals(self)).empty()) << "no normals";

    mesh->SetIsReadable(false);
    // The mesh has no uv channel either, so the empty result alone would not show a refusal. The
    // log message below does.
    EXPECT_TRUE(Elements<Vector2f>(uv(self)).empty());
    // Exactly one entry also proves that reading the positions and the missing normals above
    // logged nothing.
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(LogCapture::Entries()[0].message, "Not allowed to access uv on mesh 'Rock'");
    EXPECT_EQ(vertexCount(self), 4) << "the count is readable regardless";
}

TEST_F(MeshBindings, HalfAndByteNormalsAreReadAsConvertedFloats)
{
    static auto normals = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_normals()");
    struct Case {
        const ChannelFormatTable* formats;
        std::vector<uint8_t> stored;  // the first vertex's normal as stored
        Vector3f expected;
    };
    // Each row stores four components and expects three, so the last one stored does not reach the
    // script. In the byte format 0 reads as -1 and 255 as 1.
    const Case cases[] = {
        {&kHalfChannelFormats, {0x00, 0x3C, 0x00, 0x38, 0x00, 0xC0, 0x00, 0x3C}, Vector3f(1.0f, 0.5f, -2.0f)},
        {&kByteNormalChannelFormats, {255, 0, 255, 255}, Vector3f(1.0f, -1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        // Keeps the four vertices and the channels already there, adds normals, and switches to
        // the row's storage formats. The pointer is fetched afterwards because the layout has just
        // changed.
        mesh->ResizeVertices(4, mesh->ChannelMask() | ChannelBit(kChannelNormal), mesh->StreamLayout(), *c.formats);
        uint8_t* normal = mesh->GetVertexData().ChannelPointer(kChannelNormal);
        ASSERT_NE(normal, nullptr);
        std::memcpy(normal, c.stored.data(), c.stored.size());
        const std::vector<Vector3f> read = Elements<Vector3f>(normals(self));
        ASSERT_EQ(read.size(), 4u);
        // Only the first vertex's normal was written, so the other three are not compared.
        EXPECT_EQ(read[0], c.expected);
    }
}

TEST_F(MeshBindings, ColoursTrianglesAndTheSkin)
{
    static auto setColors = Call<void(Self, ScriptArray*)>("OrvaneEngine.Mesh::set_colors(OrvaneEngine.Color[])");
    static auto setTriangles = Call<void(Self, ScriptArray*)>("OrvaneEngine.Mesh::set_triangles(System.Int32[])");
    static auto triangles = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_triangles()");
    static auto boneWeights = Call<ScriptArray*(Self)>("OrvaneEngine.Mesh::get_boneWeights()");
    const CommonScriptClasses& classes = ScriptingManagerInstance().GetCommonClasses();

    ScriptArray* colors = ScriptApi::NewArray(classes.color, sizeof(ColorRGBA), 4);
    // Values outside 0 to 1 are clamped on the way to bytes: 1.2 becomes 255 and -0.5 becomes 0.
    // In between they are rounded, so 0.5 * 255 = 127.5 becomes 128.
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<ColorRGBA*>(colors->Data())[i] = ColorRGBA(1.2f, -0.5f, 0.5f, 1.0f);
    setColors(self, colors);
    const ColorRGBA32 stored = mesh->GetVertexData().ColorChannel()[2];
    EXPECT_EQ(stored, ColorRGBA32(255, 0, 128, 255));

    // Starts from three submeshes to show that set_triangles replaces them all with a single one
    // holding the new indices.
    mesh->SetSubMeshCount(3, false);
    ScriptArray* indices = ScriptApi::NewArray(classes.int32, sizeof(int32_t), 3);
    const int32_t one[3] = {3, 2, 1};
    std::memcpy(indices->Data(), one, sizeof one);
    setTriangles(self, indices);
    EXPECT_EQ(mesh->SubMeshCount(), 1u);
    EXPECT_EQ(Elements<int32_t>(triangles(self)), (std::vector<int32_t>{3, 2, 1}));

    // A mesh without bone weights gives an empty array, not null.
    EXPECT_TRUE(Elements<BoneInfluence>(boneWeights(self)).empty()) << "no skin";
}

TEST_F(MeshBindings, ADestroyedMeshRaisesNullReferenceExceptExceptForOptimize)
{
    static auto optimize = Call<void(Self)>("OrvaneEngine.Mesh::Optimize()");
    static auto vertexCount = Call<int32_t(Self)>("OrvaneEngine.Mesh::get_vertexCount()");
    static auto recalculate = Call<void(Self)>("OrvaneEngine.Mesh::RecalculateBounds()");
    // The wrapper outlives the native mesh, and the calls below go through it. Clearing the
    // pointer keeps TearDown from freeing the mesh again.
    DestroyObjectAndFree(mesh);
    mesh = nullptr;
    // Optimize returns quietly on a destroyed mesh, while the other two raise.
    EXPECT_EQ(RaisedBy([&] { optimize(self); }), "");
    EXPECT_EQ(RaisedBy([&] { vertexCount(self); }), "System.NullReferenceException:");
    EXPECT_EQ(RaisedBy([&] { recalculate(self); }), "System.NullReferenceException:");
}

TEST_F(MeshBindings, CreationFiltersAndSkinnedRenderers)
{
    static auto create = Call<void(Self)>("OrvaneEngine.Mesh::Internal_Create(OrvaneEngine.Mesh)");
    static auto setShared =
        Call<void(Self, Self)>("OrvaneEngine.MeshFilter::set_sharedMesh(OrvaneEngine.Mesh)");
    static auto getShared = Call<Self(Self)>("OrvaneEngine.MeshFilter::get_sharedMesh()");
    static auto setBones =
        Call<void(Self, ScriptArray*)>("OrvaneEngine.SkinnedMeshRenderer::set_bones(OrvaneEngine.Transform[])");
    static auto setRendererMesh =
        Call<void(Self, Self)>("OrvaneEngine.SkinnedMeshRenderer::set_sharedMesh(OrvaneEngine.Mesh)");
    const CommonScriptClasses& classes = ScriptingManagerInstance().GetCommonClasses();

    ScriptObject* made = ScriptApi::NewObject(ScriptApi::CheckNotNull(classes.mesh));
    // Internal_Create gives an existing script object its native mesh. The link must work both
    // ways: the wrapper leads to the mesh, and the mesh leads back to this same wrapper.
    create(made);
    Mesh* created = static_cast<Mesh*>(ScriptWrapperToObject(made, ClassIDs::Mesh));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(ObjectToScriptWrapper(created), made);
    EXPECT_EQ(created->GetVertexCount(), 0u);
    EXPECT_NE(created->GetMeshID(), 0u) << "awake";
    // The native way to make a mesh must also produce one with an instance ID and a mesh ID, with
    // no script object involved.
    Mesh* fromCode = CreateMeshObject(4, MemoryLabel::Geometry);
    ASSERT_NE(fromCode, nullptr);
    EXPECT_NE(fromCode->GetInstanceID(), 0);
    EXPECT_NE(fromCode->GetMeshID(), 0u);
    DestroyObjectAndFree(fromCode);

    GameObject* go = MakeGameObject("Holder", false);
    auto* filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    go->AddComponentInternal(filter);
    setShared(ObjectToScriptWrapper(filter), self);
    // The filter refers to its mesh by instance ID, and the getter must turn that back into the
    // very wrapper that was passed in.
    EXPECT_EQ(filter->GetMeshReference(), mesh->GetInstanceID());
    EXPECT_EQ(getShared(ObjectToScriptWrapper(filter)), self);

    auto* renderer = CreateSceneObject<SkinnedMeshRenderer>(ClassIDs::SkinnedMeshRenderer);
    go->AddComponentInternal(renderer);
    Self rendererSelf = ObjectToScriptWrapper(renderer);
    setRendererMesh(rendererSelf, made);
    EXPECT_EQ(renderer->SharedMesh(), created);
    ScriptClass* transformClass = ScriptingManagerInstance().WrapperClassForClassID(ClassIDs::Transform);
    // Two slots with only the first filled. The empty one must become a reference with ID 0 and
    // not be dropped, because later bones would otherwise move to other indices.
    ScriptArray* bones = ScriptApi::NewArray(transformClass, sizeof(ScriptObject*), 2);
    ScriptApi::SetArrayElementObject(bones, 0, ObjectToScriptWrapper(go->GetTransform()));
    setBones(rendererSelf, bones);
    ASSERT_EQ(renderer->GetBones().size(), 2u);
    EXPECT_EQ(renderer->GetBones()[0].GetInstanceID(), go->GetTransform()->GetInstanceID());
    EXPECT_EQ(renderer->GetBones()[1].GetInstanceID(), 0) << "a null element";
    // A null array empties the bone list.
    setBones(rendererSelf, nullptr);
    EXPECT_TRUE(renderer->GetBones().empty());
    // The fixture frees its own mesh alone, so this one is freed here.
    DestroyObjectAndFree(created);
}

namespace mesh_bindings_tests {

// A vertex buffer that keeps a copy of the positions it was last given.
class PositionKeepingVBO : public StubVBO {
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // Cleared before the early return, so an upload without usable positions leaves an empty
        // list and not the previous one.
        positions.clear();
        const ChannelInfo& channel = data.channels[kChannelVertex];
        if (data.data == nullptr || channel.dimension != 3)
            return;
        // A position sits at the stream's offset plus the channel's offset plus the vertex index
        // times the stride. With a stride of 24, vertex 2 starts 48 bytes after vertex 0. The
        // index is widened to size_t before multiplying, and memcpy avoids assuming that the bytes
        // are aligned for a Vector3f.
        const StreamInfo& stream = data.streams[channel.stream];
        for (uint32_t i = 0; i < data.vertexCount; ++i) {
            Vector3f p;
            std::memcpy(&p, data.data + stream.offset + channel.offset + size_t(i) * stream.stride, sizeof p);
            positions.push_back(p);
        }
    }
    std::vector<Vector3f> positions;
};

// Supplies buffers that remember their positions. DrawnPositions casts to that type, so this must
// be the current device whenever it is called.
class BufferKeepingDevice : public RecordingGfxDevice {
public:
    VBO* CreateVBO() override { return new PositionKeepingVBO(); }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
};

// A mesh as the player loads it from a data file: the stored bytes read into
// a new object, then awoken.
Mesh* LoadedCopyOf(Mesh& stored)
{
    // The bytes exist only in memory and only for this call, and the new mesh belongs to the
    // caller, who must destroy it.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
    WriteObjectToBytes(stored, bytes, 0);
    Mesh* loaded = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    ReadObjectFromBytes(*loaded, bytes, 0);
    loaded->OnAwake(1);
    return loaded;
}

ScriptArray* Vector3Array(const std::vector<Vector3f>& values)
{
    ScriptArray* array = ScriptApi::NewArray(ScriptingManagerInstance().GetCommonClasses().vector3, sizeof(Vector3f),
                                             static_cast<intptr_t>(values.size()));
    // A raw copy, which works because the array was created with sizeof(Vector3f) as its element
    // size.
    std::memcpy(array->Data(), values.data(), values.size() * sizeof(Vector3f));
    return array;
}

ScriptArray* IntArray(const std::vector<int32_t>& values)
{
    ScriptArray* array = ScriptApi::NewArray(ScriptingManagerInstance().GetCommonClasses().int32, sizeof(int32_t),
                                             static_cast<intptr_t>(values.size()));
    std::memcpy(array->Data(), values.data(), values.size() * sizeof(int32_t));
    return array;
}

// The positions the renderer's draw hands the device.
std::vector<Vector3f> DrawnPositions(MeshRenderer& renderer)
{
    ChannelAssigns channels;
    // Drawing comes first because it is what brings the vertex buffer up to date. Reading the
    // buffer beforehand would show the previous edit, or find no buffer at all.
    renderer.Draw(0, channels);
    Mesh* drawn = renderer.GetMeshForRendering();
    // With no mesh or no buffer the result is empty, which fails a caller's comparison without a
    // null access.
    if (drawn == nullptr || drawn->GetVBO() == nullptr)
        return {};
    return static_cast<PositionKeepingVBO*>(drawn->GetVBO())->positions;
}

}  // namespace mesh_bindings_tests

// A filter given a mesh from a data file, edited from a script: through its
// own instance (get_mesh, cleared and refilled) and through the shared mesh
// in place (same vertex count). The renderer draws each edit.
TEST_F(MeshBindings, AStoredMeshEditedFromAScriptIsDrawnAsEdited)
{
    using namespace mesh_bindings_tests;
    static auto getMesh = Call<Self(Self)>("OrvaneEngine.MeshFilter::get_mesh()");
    static auto getShared = Call<Self(Self)>("OrvaneEngine.MeshFilter::get_sharedMesh()");
    static auto clear = Call<void(Self, int32_t)>("OrvaneEngine.Mesh::Clear(System.Boolean)");
    static auto setVertices =
        Call<void(Self, ScriptArray*)>("OrvaneEngine.Mesh::set_vertices(OrvaneEngine.Vector3[])");
    static auto setTriangles = Call<void(Self, ScriptArray*)>("OrvaneEngine.Mesh::set_triangles(System.Int32[])");
    BufferKeepingDevice uploads;
    // Made current before the stored mesh is loaded and drawn, so that its vertex buffer comes
    // from this device.
    SetCurrentGfxDevice(&uploads);
    Mesh* stored = LoadedCopyOf(*mesh);
    GameObject* go = MakeGameObject("Strips", false);
    auto* filter = CreateSceneObject<MeshFilter>(ClassIDs::MeshFilter);
    go->AddComponentInternal(filter);
    auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
    go->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    filter->SetMesh(stored);
    // Drawing once before any edit means a buffer with the old positions may already exist, so the
    // later checks also cover replacing stale data.
    ASSERT_EQ(DrawnPositions(*renderer).size(), 4u) << "the stored quad";

    Self instance = getMesh(ObjectToScriptWrapper(filter));
    ASSERT_NE(instance, nullptr);
    // The refill goes from four vertices to six, so the old contents are cleared before the new
    // positions and triangles are set.
    clear(instance, 0);
    // Six points in three rows of two, joined by four triangles. Their twelve indices stay within
    // 0 to 5, so the positions have to be set before the triangles.
    const std::vector<Vector3f> strip = {{5, 0, 0}, {6, 0, 0}, {5, 0, 1}, {6, 0, 1}, {5, 0, 2}, {6, 0, 2}};
    setVertices(instance, Vector3Array(strip));
    setTriangles(instance, IntArray({0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3}));
    EXPECT_EQ(DrawnPositions(*renderer), strip) << "the instance's edit";

    const std::vector<Vector3f> moved = {{9, 9, 9}, {8, 9, 9}, {9, 8, 9}, {8, 8, 9}};
    // Points the filter back at the stored mesh, so get_sharedMesh returns that one and not the
    // instance edited above.
    filter->SetMesh(stored);
    // Four positions replace four, so the existing triangles stay valid and no clear is needed.
    setVertices(getShared(ObjectToScriptWrapper(filter)), Vector3Array(moved));
    EXPECT_EQ(DrawnPositions(*renderer), moved) << "the shared mesh edited in place";
    // The recording device is a local that ends with this test, so the fixture's device is made
    // current again before TearDown frees the fixture's mesh.
    SetCurrentGfxDevice(&device);
    DestroyObjectAndFree(stored);
}
