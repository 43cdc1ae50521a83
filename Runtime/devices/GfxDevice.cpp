/*
 * Supplies the behaviour that graphics devices share and keeps track of which device is in use.
 * The free functions that take property references go to the current device, which either records
 * the references or gets their resolved values. Skinning and batching go to helper objects made on
 * first use, while surface calls fill records and remember the back buffer, active and present
 * pairs by handle. CreateGfxDeviceForRenderer owns the device it makes and installs it as current.
 * A render thread registers the device behind it, and CurrentRealGfxDevice prefers that one over
 * the current device.
 */
#include "Runtime/devices/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

#include "Platform/System/MonotonicClock.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/core/threads/JobScheduler.h"
#include "Runtime/devices/DynamicBatcher.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/SkinningJobs.h"
#include "Runtime/devices/StaticBatcher.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/VBO.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/metal/GfxDeviceMetal.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/player/PlayerBridges.h"
#include "Runtime/player/PlayerSurfaceBridges.h"

// A surface record the null device made: the common part and what the Metal
// surface keeps beside it.
struct GfxDevice::OwnedSurface : RenderSurfaceBase {
    // Stored by FillMetalSurface as a plain pointer; deleting the record does not release the
    // texture.
    void* nativeTexture = nullptr;
    void* userData = nullptr;
    // Stored by SetRenderSurfaceGLES, and only for records this device made.
    int framebuffer = 0;
};

namespace {

// Does not own the device: it points at g_CreatedDevice's object or at whatever
// SetCurrentGfxDevice was given.
GfxDevice* g_CurrentDevice = nullptr;
// The device CreateGfxDeviceForRenderer made; it lives until the next creation.
std::unique_ptr<GfxDevice> g_CreatedDevice;
// Behind a render thread: the device that owns the API (the render thread
// started last; each render thread owns its own), and that thread.
std::atomic<GfxDevice*> g_RealDevice{nullptr};
std::thread::id g_RenderThread;
// The API device of the render thread the calling thread executes for: a
// process may run several clients, each with its own worker and device.
thread_local GfxDevice* t_RealDevice = nullptr;
int g_ThreadingMode = 0;

// The created device goes at the runtime's shutdown, after every other
// module's cleanup (order -1000 runs last) and before the heaps it allocated
// from are torn down; static destruction would come too late for its frees.
void DestroyCreatedGfxDevice()
{
    // Only a pointer to the created device is cleared. A device that someone else made current
    // stays current.
    if (g_CurrentDevice == g_CreatedDevice.get())
        g_CurrentDevice = nullptr;
    // The current pointer is already null here, so code run by the destructor that asks for the
    // current device gets null, not a half-destroyed object.
    g_CreatedDevice.reset();
}

// The constant exists for the side effect of its initialiser: the comma expression registers the
// cleanup while the library's static objects are set up, then yields true.
[[maybe_unused]] const bool s_CreatedDeviceCleanupRegistered =
    (AddRuntimeInitCleanupCallbacks(nullptr, &DestroyCreatedGfxDevice, -1000), true);

// Texture id -> native texture handle, shared by every device of the process.
std::unordered_map<TextureID, intptr_t>& NativeTextures()
{
    // Built on first use, so a texture can be registered during static initialisation whatever the
    // order of the source files. The map has no lock, so callers must not change it from two
    // threads at once.
    static std::unordered_map<TextureID, intptr_t> map;
    return map;
}

constexpr int kMaxMetalSamples = 4;
constexpr const char* kNoRecording = "GfxDevice does not support recording";

// A vector found in the sheet wins and its x is the value; otherwise the constant stored in the
// reference is used. GetVectorRef requires the source argument, but its answer is not needed here.
float Resolve(const FloatPropertyRef& ref, const Tintscript::PropertySheet* props)
{
    Tintscript::PropertySheet::ValueSource source;
    const Vector4f* value = Tintscript::PropertySheet::GetVectorRef(props, ref.index, source);
    return value != nullptr ? value->x : ref.value;
}

// A vector found under the colour's own index replaces all four components at once. Otherwise each
// component is resolved alone, so red may come from the sheet while alpha stays the constant in
// its reference.
void Resolve(const ColorPropertyRef& ref, const Tintscript::PropertySheet* props, float out[4])
{
    Tintscript::PropertySheet::ValueSource source;
    if (const Vector4f* value = Tintscript::PropertySheet::GetVectorRef(props, ref.index, source)) {
        out[0] = value->x;
        out[1] = value->y;
        out[2] = value->z;
        out[3] = value->w;
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = Resolve(ref.components[i], props);
}

}  // namespace

GfxDevice::GfxDevice(GfxRenderer renderer) : m_Renderer(renderer) {}

GfxDevice::~GfxDevice()
{
    // The list links the VBOs without owning them. Unlinking first leaves surviving VBOs with no
    // link into the list head, which is destroyed along with the device.
    m_VBOList.UnlinkAll();
    // Holds only records made by SurfaceToFill; records that callers passed in remain theirs to
    // free.
    for (OwnedSurface* surface : m_OwnedSurfaces)
        delete surface;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type)
{
    SetWorldMatrix(matrix);
    // The type carries two things: the normalization bits are passed on as they are, and the
    // odd-negative-scale bit becomes a bool. A matrix that mirrors an odd number of axes, such as
    // scale (-1, 1, 1), reverses triangle winding, so the facing test has to be turned round.
    SetNormalizationBackface(type & kTransformNormalizationMask, (type & kOddNegativeScaleTransform) != 0);
}

// The property functions below call the Record methods only while IsRecording is true. These base
// versions report an error and change no state, so a device that records needs its own.
void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const FloatPropertyRef&, const Tintscript::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void GfxDevice::RecordSetMaterial(const ColorPropertyRef&, const ColorPropertyRef&, const ColorPropertyRef&,
                                  const ColorPropertyRef&, const FloatPropertyRef&, const Tintscript::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void GfxDevice::RecordSetColor(const ColorPropertyRef&, const Tintscript::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void GfxDevice::RecordEnableFog(int, const FloatPropertyRef&, const FloatPropertyRef&, const FloatPropertyRef&,
                                const ColorPropertyRef&, const Tintscript::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void SetBlendStateFromProperties(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                                 const Tintscript::PropertySheet* props)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    // A recording device gets the reference and the sheet unresolved. Otherwise the alpha is
    // looked up now, and later changes to the sheet do not affect this call.
    if (device->IsRecording())
        device->RecordSetBlendState(state, alphaRef, props);
    else
        device->SetBlendState(state, Resolve(alphaRef, props));
}

void SetMaterialFromProperties(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                               const ColorPropertyRef& specular, const ColorPropertyRef& emissive,
                               const FloatPropertyRef& shininess, const Tintscript::PropertySheet* props)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (device->IsRecording()) {
        device->RecordSetMaterial(ambient, diffuse, specular, emissive, shininess, props);
        return;
    }
    // The rows follow the argument order of SetMaterial: ambient, diffuse, specular, emissive.
    // Swapping two rows would still compile and give wrong lighting.
    float colors[4][4];
    Resolve(ambient, props, colors[0]);
    Resolve(diffuse, props, colors[1]);
    Resolve(specular, props, colors[2]);
    Resolve(emissive, props, colors[3]);
    device->SetMaterial(colors[0], colors[1], colors[2], colors[3], Resolve(shininess, props));
}

void SetColorFromProperties(const ColorPropertyRef& color, const Tintscript::PropertySheet* props)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (device->IsRecording()) {
        device->RecordSetColor(color, props);
        return;
    }
    float value[4];
    Resolve(color, props, value);
    device->SetColor(value);
}

void EnableFogFromProperties(int fogMode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                             const FloatPropertyRef& density, const ColorPropertyRef& color,
                             const Tintscript::PropertySheet* props)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    if (device->IsRecording()) {
        device->RecordEnableFog(fogMode, start, end, density, color, props);
        return;
    }
    // The mode is passed through unchanged; the colour and the three distances and densities are
    // resolved against the sheet first.
    GfxFogParams fog;
    fog.mode = fogMode;
    Resolve(color, props, fog.color);
    fog.start = Resolve(start, props);
    fog.end = Resolve(end, props);
    fog.density = Resolve(density, props);
    device->EnableFog(fog);
}

namespace {

// The twenty vertex directions of the regular dodecahedron, in four rings,
// and its twelve pentagonal faces as indices into them (each face in order
// around its rim).
constexpr float kDodecahedronDirections[20][3] = {
    {0.607f, 0.0f, 0.795f},    {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f}, {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f}, {0.982f, 0.0f, 0.188f},     {0.304f, 0.934f, 0.188f},  {-0.795f, 0.577f, 0.188f},
    {-0.795f, -0.577f, 0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, 0.577f, -0.188f}, {-0.304f, 0.934f, -0.188f},
    {-0.982f, 0.0f, -0.188f},  {-0.304f, -0.934f, -0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},  {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
// Each index appears in exactly three faces (12 × 5 = 60 = 20 × 3), a quick check after editing
// the table.
constexpr int kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},     {0, 5, 10, 6, 1},    {1, 6, 11, 7, 2},    {2, 7, 12, 8, 3},
    {3, 8, 13, 9, 4},    {4, 9, 14, 5, 0},    {15, 10, 5, 14, 19}, {16, 11, 6, 10, 15},
    {17, 12, 7, 11, 16}, {18, 13, 8, 12, 17}, {19, 14, 9, 13, 18}, {19, 18, 17, 16, 15},
};
// Scales the unit directions so that the faces touch the sphere of radius 1.
constexpr float kDodecahedronScale = 1.258408f;

}  // namespace

// Draws a solid centred on (x, y, z) through the immediate calls. For the cube, size is half the
// edge, so x runs from x - size to x + size; for the dodecahedron it is the distance from the
// centre to each face. The cube sends 3 × 2 × 4 = 24 vertices, the dodecahedron 12 × 3 × 3 = 108.
void GfxDevice::ImmediateShape(int shape, float x, float y, float z, float size)
{
    if (shape == kShapeCube) {
        ImmediateBegin(GfxPrimitiveType::Quads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Each face: the axis it faces along, its side, and its two in-plane axes.
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                // The in-plane axes follow the facing axis cyclically: axis 0 gives 1 and 2, axis
                // 2 gives 0 and 1. Together the three cover every element of offset, which starts
                // uninitialised.
                const int u = (axis + 1) % 3;
                const int v = (axis + 2) % 3;
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& corner : corners) {
                    float offset[3];
                    offset[axis] = side;
                    // Multiplying by side mirrors the corner order on the negative faces, so all
                    // six have the same winding seen from outside. With axis 0 and side -1 the
                    // first corner (-1, -1) becomes the offset (-1, 1, -1). Without it, three
                    // faces would be wound the other way.
                    offset[u] = corner[0] * side;
                    offset[v] = corner[1];
                    ImmediateVertex(x + offset[0] * size, y + offset[1] * size, z + offset[2] * size);
                }
            }
        }
        ImmediateEnd();
        return;
    }
    if (shape == kShapeDodecahedron) {
        ImmediateBegin(GfxPrimitiveType::Triangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // With size 1 the first face, whose directions all have z = 0.795, ends up at z of about
        // 1.0, while the corners lie about 1.258 from the centre.
        const float scale = kDodecahedronScale * size;
        auto emit = [&](int index) {
            const float* d = kDodecahedronDirections[index];
            ImmediateVertex(x + d[0] * scale, y + d[1] * scale, z + d[2] * scale);
        };
        for (const auto& face : kDodecahedronFaces) {
            // Splits the pentagon into a fan of three triangles around its first corner: (0, 1,
            // 2), (0, 2, 3) and (0, 3, 4).
            for (int fan = 1; fan < 4; ++fan) {
                emit(face[0]);
                emit(face[fan]);
                emit(face[fan + 1]);
            }
        }
        ImmediateEnd();
        return;
    }
    // An unknown shape gets here before any ImmediateBegin, so no primitive is left open.
    ErrorString("Unknown ImmediateShape");
}

// Makes no program: every path returns null, and the kind of text only decides what is reported.
// Unrecognized and empty text add an error to the output, two other kinds only print to the
// console, and the remaining ones return null silently.
GpuProgram* GfxDevice::CreateGpuProgram(const CoreString& source, CreateGpuProgramOutput& out)
{
    switch (ClassifyGpuProgramText(std::string_view(source.data(), source.size()))) {
    case GpuProgramTextKind::ATIfs:
        ConsolePrint("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        break;
    case GpuProgramTextKind::Error:
        ConsolePrint("Shader had programs with errors, disabling subshader\n");
        break;
    case GpuProgramTextKind::Unrecognized: {
        // Quotes at most the first 10 characters; a 3-character source is quoted whole. The
        // precision in the format stops the print there, because the view does not end in a null
        // character.
        const std::string_view start(source.data(), std::min<size_t>(source.size(), 10));
        const CoreString message =
            PrintfToString("Unrecognized program string: %.*s ...", static_cast<int>(start.size()), start.data());
        out.Errors().Add(message.c_str(), 0, false);
        break;
    }
    case GpuProgramTextKind::Empty:
        out.Errors().Add("Empty program string", 0, false);
        break;
    default:
        break;
    }
    return nullptr;
}

void GfxDevice::SetMaterialProperties(const PropertyBlock& block)
{
    // Both lists are copied and replace the previous block, so the caller may change or free its
    // block afterwards. An empty block clears the properties.
    m_PropertyBlockEntries.assign(block.GetEntries().begin(), block.GetEntries().end());
    m_PropertyBlockFloats.assign(block.GetValues().begin(), block.GetValues().end());
}

void GfxDevice::SetInvertProjectionMatrix(bool flipped)
{
    // The entries below are negated in place, so a repeated call with the same value must do
    // nothing. Without this return, a second call with true would turn the projection back while
    // the flag still said flipped.
    if (flipped == m_TargetFlippedY)
        return;
    m_TargetFlippedY = flipped;
    m_BuiltinParams.GetWritableVector(kShaderVecProjectionParams).x = flipped ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParams.GetWritableMatrix(kShaderMatProj);
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::SetInverseScale(float invScale)
{
    // The scale travels in w; x, y and z are zero.
    m_BuiltinParams.SetInverseScale(Vector4f(0.0f, 0.0f, 0.0f, invScale));
}

bool GfxDevice::IsValidRenderTargetSize(int width, int height)
{
    const int maximum = GetGraphicsCaps().maxRenderTextureSize;
    // Each side is held to the limit on its own: with a maximum of 4096, 4096 × 4096 passes and
    // 4097 × 1 fails.
    return width <= maximum && height <= maximum;
}

TextureID GfxDevice::CreateTextureID()
{
    // The leading :: picks the global function. Without it the name would find this method, which
    // would call itself without end.
    return ::CreateTextureID();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return ::CreateComputeBufferID();
}

void GfxDevice::RegisterNativeTexture(TextureID tex, intptr_t nativeTex)
{
    // Registering an id again replaces its handle.
    NativeTextures()[tex] = nativeTex;
}

uint32_t GfxDevice::GetNativeTextureHandle(TextureID tex)
{
    const auto& map = NativeTextures();
    const auto found = map.find(tex);
    // Zero stands for an id that is not registered. The handle is returned as 32 bits.
    return found != map.end() ? static_cast<uint32_t>(found->second) : 0;
}

void GfxDevice::SetExternalTextureNative(TextureID tex, intptr_t nativeTex)
{
    // A zero handle removes the entry, so the lookup reports the texture as unknown.
    if (nativeTex != 0)
        RegisterNativeTexture(tex, nativeTex);
    else
        ForgetNativeTexture(tex);
}

void GfxDevice::ForgetNativeTexture(TextureID tex)
{
    NativeTextures().erase(tex);
}

void GfxDevice::AddListener(GfxDeviceListener& listener)
{
    // Adding a listener twice has no effect, so it is told once per event. Only its address is
    // kept, so it must be removed before it is destroyed.
    if (std::find(m_Listeners.begin(), m_Listeners.end(), &listener) == m_Listeners.end())
        m_Listeners.push_back(&listener);
}

void GfxDevice::RemoveListener(GfxDeviceListener& listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), &listener), m_Listeners.end());
}

void GfxDevice::NotifyListenersOfInvalidState()
{
    // A listener may remove itself while it is told.
    const std::vector<GfxDeviceListener*> listeners = m_Listeners;
    // Walks the copy but checks the live list before each call. A listener removed by an earlier
    // one is skipped, so it may already be destroyed; one added during the round is not told until
    // the next.
    for (GfxDeviceListener* listener : listeners)
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            listener->OnDeviceInvalidState();
}

void GfxDevice::LinkVBO(VBO& vbo)
{
    m_VBOList.InsertAfter(vbo);
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    // Called once per batch: three meshes with 40 triangles in total add 1 to batches, 3 to
    // batchedDrawCalls and 40 to batchedTriangles.
    m_FrameStats.batches += 1;
    m_FrameStats.batchedTriangles += batchedTris;
    m_FrameStats.batchedVertices += batchedVerts;
    m_FrameStats.batchedDrawCalls += batchedCalls;
}

void GfxDevice::BeginSkinning(int maxSkinCount)
{
    // Made on first use, so a device that skins nothing does not allocate it. SkinMesh makes the
    // same check and can therefore be called first.
    if (m_SkinningJobs == nullptr)
        m_SkinningJobs = std::make_unique<SkinningJobs>();
    m_SkinningJobs->Begin(JobSchedulerInstance(), maxSkinCount);
}

bool GfxDevice::SkinMesh(const SkinningJobInput& input, VBO* vbo)
{
    if (m_SkinningJobs == nullptr)
        m_SkinningJobs = std::make_unique<SkinningJobs>();
    return m_SkinningJobs->Add(input, vbo);
}

void GfxDevice::EndSkinning()
{
    // With no skinning started there is nothing to finish, and no object is made just to end it.
    if (m_SkinningJobs != nullptr)
        m_SkinningJobs->End();
}

// Makes the batcher when needed and returns it as const, for reading only. The batching methods
// call this for the creation and then work through the member, which they may change.
const StaticBatcher& GfxDevice::GetStaticBatcher()
{
    if (m_StaticBatcher == nullptr)
        m_StaticBatcher = std::make_unique<StaticBatcher>();
    return *m_StaticBatcher;
}

const DynamicBatcher& GfxDevice::GetDynamicBatcher()
{
    if (m_DynamicBatcher == nullptr)
        m_DynamicBatcher = std::make_unique<DynamicBatcher>();
    return *m_DynamicBatcher;
}

void GfxDevice::BeginStaticBatching(const ChannelAssigns& channels, GfxPrimitiveType topology)
{
    GetStaticBatcher();
    m_StaticBatcher->Begin(channels, topology);
}

void GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                uint32_t firstIndexByte, uint32_t indexCount)
{
    GetStaticBatcher();
    m_StaticBatcher->AddMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
}

void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType type, int /*sourceChannels*/)
{
    GetStaticBatcher();
    m_StaticBatcher->End(*this, vbo, matrix, type);
}

void GfxDevice::BeginDynamicBatching(const ChannelAssigns& shaderChannels, uint32_t availableChannels,
                                     size_t maxVertices, size_t maxIndices, GfxPrimitiveType topology)
{
    GetDynamicBatcher();
    // The batcher has no member for the streaming buffer, so the device passes it here and again
    // in EndDynamicBatching. Both calls must get the same buffer, as the chunk taken in one is
    // released in the other.
    m_DynamicBatcher->Begin(GetDynamicVBO(), shaderChannels, availableChannels, maxVertices, maxIndices, topology);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                 uint32_t indexCount)
{
    GetDynamicBatcher();
    // The result is dropped: a refused mesh is missing from the batch, the caller is not told, and
    // the batch carries on.
    m_DynamicBatcher->AddMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount);
}

void GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchGeometry* sprite, uint32_t vertexCount,
                                   const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color)
{
    GetDynamicBatcher();
    m_DynamicBatcher->AddSprite(matrix, sprite, vertexCount, indices, indexCount, color);
}

void GfxDevice::DynamicBatchSprites(const BatchSpriteSource* sprites, size_t count)
{
    GetDynamicBatcher();
    m_DynamicBatcher->AddSprites(sprites, count);
}

void GfxDevice::EndDynamicBatching(TransformType type)
{
    GetDynamicBatcher();
    // The batcher gets this device as well, because it sets the world matrix on it and adds to its
    // statistics.
    m_DynamicBatcher->End(*this, GetDynamicVBO(), type);
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                          int mipLevel, int32_t face, uint32_t /*flags*/)
{
    // The flags are ignored here; a device that honours them needs its own version.
    SetRenderTargets(count, colors, depth, mipLevel, face);
}

void GfxDevice::IssuePluginEvent(int eventId)
{
    // Without a current device the event is dropped.
    if (CurrentGfxDevice() == nullptr)
        return;
    ::IssuePluginEvent(eventId);
}

// Turns an OpenGL-style projection into one whose depth runs from 0 to w. A device with OpenGL
// conventions keeps the matrix as it is, even when the target is flipped.
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLTextureCoords, bool targetFlippedY)
{
    if (usesOpenGLTextureCoords)
        return;
    for (int column = 0; column < 4; ++column) {
        if (targetFlippedY)
            matrix.Get(1, column) = -matrix.Get(1, column);
        // Computes z' = (z + w) / 2 on the matrix rows: z = -w gives 0 and z = w gives w. Row 3 is
        // read but not written, so the columns can be handled in any order.
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
    }
}

void GfxDevice::PresentFrame()
{
    PlayerApi::PresentFrame();
}

void GfxDevice::ResetFrameStats()
{
    m_FrameStats.ClearFrameCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_FrameStats.timingActive = true;
    m_FrameStats.frameStartTime = MonotonicSecondsSinceStart();
}

void GfxDevice::EndFrameStats()
{
    m_FrameStats.timingActive = false;
    // Adds to frameTime, so several Begin and End pairs before a reset sum up. The subtraction
    // comes before the narrowing to float, since two large times rounded first would lose the
    // milliseconds between them.
    m_FrameStats.frameTime += static_cast<float>(MonotonicSecondsSinceStart() - m_FrameStats.frameStartTime);
}

void GfxDevice::SaveDrawStats()
{
    // There is one slot: a second save overwrites the first, so save and restore pairs cannot be
    // nested.
    m_SavedStats.CopyDrawStatsFrom(m_FrameStats);
}

void GfxDevice::RestoreDrawStats()
{
    m_FrameStats.CopyDrawStatsFrom(m_SavedStats);
}

// This base version has no picture to read: it fills the destination with zeros and reports
// success. The destination must hold width × height × 4 bytes.
bool GfxDevice::CaptureScreenshot(int /*x*/, int /*y*/, int width, int height, uint8_t* destination)
{
    if (width <= 0 || height <= 0 || destination == nullptr)
        return false;
    // The sides are widened before multiplying. As int, 40000 × 20000 × 4 = 3,200,000,000 would
    // overflow.
    std::memset(destination, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    return true;
}

// ---- Render surfaces ----

RenderSurfaceHandle GfxDevice::SurfaceToFill(RenderSurfaceHandle surface)
{
    // A record supplied by the caller is filled in place and does not join the owned list.
    if (surface != nullptr)
        return surface;
    OwnedSurface* made = new OwnedSurface();
    // From here the device owns the record, until ForgetSurface or the destructor deletes it.
    m_OwnedSurfaces.push_back(made);
    return made;
}

GfxDevice::OwnedSurface* GfxDevice::FindOwned(RenderSurfaceHandle surface) const
{
    // Compares addresses without reading through the handle. Null and records supplied by callers
    // are not in the list and give null.
    const auto found = std::find(m_OwnedSurfaces.begin(), m_OwnedSurfaces.end(), surface);
    return found != m_OwnedSurfaces.end() ? *found : nullptr;
}

void GfxDevice::ForgetSurface(RenderSurfaceHandle surface)
{
    // Clears the handle from all three pairs before the record is deleted, so none keeps a
    // dangling pointer. This is done for records supplied by callers too.
    for (SurfacePair* pair : {&m_BackBuffer, &m_Active, &m_Present}) {
        if (pair->color == surface)
            pair->color = nullptr;
        if (pair->depth == surface)
            pair->depth = nullptr;
    }
    const auto found = std::find(m_OwnedSurfaces.begin(), m_OwnedSurfaces.end(), surface);
    // A record the device did not make is only forgotten, not deleted.
    if (found == m_OwnedSurfaces.end())
        return;
    delete *found;
    m_OwnedSurfaces.erase(found);
}

void GfxDevice::MakeBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_BackBuffer = {color, depth};
    // Without a colour surface the screen parameters keep their previous values. A negative sample
    // count is passed as 0.
    if (color != nullptr)
        m_FrameStats.SetScreenParams(color->width, color->height, -1, -1, -1, std::max(color->samples, 0));
}

RenderSurfaceHandle GfxDevice::CreateColorSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                      const GLESSurfaceParams& params)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    FillRenderSurface(*filled, params.width, params.height, params.samples, true);
    // Set separately because FillRenderSurface is not given this flag.
    filled->isBackBuffer = params.isBackBuffer;
    return filled;
}

RenderSurfaceHandle GfxDevice::CreateDepthSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface,
                                                      const GLESSurfaceParams& params)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    FillRenderSurface(*filled, params.width, params.height, params.samples, false);
    filled->isBackBuffer = params.isBackBuffer;
    return filled;
}

void GfxDevice::DestroyRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle surface)
{
    ForgetSurface(surface);
}

void GfxDevice::SetRenderSurfaceGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                     int framebuffer)
{
    // Only owned records have a framebuffer field. For null or a caller's record, nothing is
    // stored.
    for (RenderSurfaceHandle surface : {color, depth})
        if (OwnedSurface* owned = FindOwned(surface))
            owned->framebuffer = framebuffer;
}

void GfxDevice::SetBackBufferGLES(GLESDeviceLayer /*layer*/, RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    MakeBackBuffer(color, depth);
    // With the active pair empty, the next SetRenderTargets that names a surface counts as a
    // target change. The Metal version leaves the active pair alone.
    m_Active = SurfacePair();
}

RenderSurfaceHandle GfxDevice::CreateSurfaceRecordMTL()
{
    // Makes a blank owned record; passing its handle to a Metal create call later fills it in
    // place.
    return SurfaceToFill(nullptr);
}

RenderSurfaceHandle GfxDevice::FillMetalSurface(RenderSurfaceHandle surface, void* texture, void* userData,
                                                const MTLSurfaceDesc& desc, bool isColor)
{
    RenderSurfaceHandle filled = SurfaceToFill(surface);
    // Keeps the sample count between 1 and 4: 0 becomes 1 and 8 becomes 4.
    FillRenderSurface(*filled, desc.width, desc.height, std::clamp(desc.samples, 1, kMaxMetalSamples), isColor);
    // Only an owned record has room for the texture and user data; for a caller's record they are
    // not stored.
    if (OwnedSurface* owned = FindOwned(filled)) {
        owned->nativeTexture = texture;
        owned->userData = userData;
    }
    return filled;
}

RenderSurfaceHandle GfxDevice::CreateColorSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                     const MTLSurfaceDesc& desc)
{
    return FillMetalSurface(surface, texture, userData, desc, true);
}

RenderSurfaceHandle GfxDevice::CreateDepthSurfaceMTL(RenderSurfaceHandle surface, void* texture, void* userData,
                                                     const MTLSurfaceDesc& desc)
{
    return FillMetalSurface(surface, texture, userData, desc, false);
}

void GfxDevice::DestroyRenderSurfaceMTL(RenderSurfaceHandle surface)
{
    ForgetSurface(surface);
}

void GfxDevice::SetBackBufferMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    MakeBackBuffer(color, depth);
}

void GfxDevice::BeginFrameMTL(void* /*commandBuffer*/)
{
    BeginFrame();
}

void GfxDevice::EndFrameMTL(void* /*drawable*/)
{
    EndFrame();
}

void GfxDevice::SetPresentSurfacesMTL(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    m_Present = {color, depth};
}

void GfxDevice::SetRenderTargets(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Setting the pair already active is not counted. A new depth surface with the same colour
    // counts as one change.
    if (m_Active.color != color || m_Active.depth != depth)
        ++m_FrameStats.renderTargetChanges;
    m_Active = {color, depth};
}

void GfxDevice::BlitLowerResolutionMTL(TextureID /*textureID*/, void* /*drawableTexture*/, int /*renderedWidth*/,
                                       int /*renderedHeight*/, int /*screenWidth*/, int /*screenHeight*/)
{
    // The blit renders into the back buffer.
    SetRenderTargets(m_BackBuffer.color, m_BackBuffer.depth);
}

// Does nothing: unlike the Metal version, it leaves the active targets and their change count as
// they are.
void GfxDevice::BlitLowerResolutionGLES(TextureID /*textureID*/, uint32_t /*glTextureName*/, int /*renderedWidth*/,
                                        int /*renderedHeight*/, int /*screenWidth*/, int /*screenHeight*/)
{
}

// ---- The current device ----

GfxDevice* CurrentGfxDevice()
{
    return g_CurrentDevice;
}

bool IsGfxDevicePresent()
{
    return g_CurrentDevice != nullptr;
}

bool CreateGfxDeviceForRenderer(int apiCode)
{
    const GfxRenderer renderer = RendererForApiCode(apiCode);
    // Stays null for any renderer other than the three below. The old device is still destroyed
    // then, no device is current, and the function returns false.
    std::unique_ptr<GfxDevice> device;
    if (renderer == GfxRenderer::OpenGLES30)
        device.reset(CreateGfxDeviceGLES30());
    else if (renderer == GfxRenderer::OpenGLES20)
        device.reset(CreateGfxDeviceGLES20());
    else if (renderer == GfxRenderer::Metal)
        device.reset(CreateMetalGfxDevice());
    // The new device is built while the old one still exists. The old one stops being current
    // before the next assignment destroys it.
    if (g_CurrentDevice == g_CreatedDevice.get())
        g_CurrentDevice = nullptr;
    g_CreatedDevice = std::move(device);
    SetCurrentGfxDevice(g_CreatedDevice.get());
    // Runs even when no device was made.
    UpdateDeferredLightingSupport(GetGraphicsCaps(), PhysicalMemoryMegabytes());
    return g_CurrentDevice != nullptr;
}

void SetCurrentGfxDevice(GfxDevice* device)
{
    g_CurrentDevice = device;
}

GfxDevice* CurrentGfxDeviceRaw()
{
    return g_CurrentDevice;
}

// Looks in three places, most specific first: the device this thread executes for, the one
// registered for the process, then the current device. Without a render thread, the last is the
// answer.
GfxDevice* CurrentRealGfxDevice()
{
    if (t_RealDevice != nullptr)
        return t_RealDevice;
    // The acquire pairs with the release in SetRealGfxDevice, so a thread that sees the pointer
    // also sees the device as it was set up before being published.
    GfxDevice* real = g_RealDevice.load(std::memory_order_acquire);
    return real != nullptr ? real : g_CurrentDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    g_RealDevice.store(device, std::memory_order_release);
    // Records the calling thread, so SetRealGfxDevice has to be called on the render thread
    // itself.
    SetGfxRenderThread();
}

GfxDevice* SetThreadRealGfxDevice(GfxDevice* device)
{
    // Returns the previous device, so a caller can put it back when its work is done and such uses
    // can be nested.
    return std::exchange(t_RealDevice, device);
}

void SetGfxRenderThread()
{
    g_RenderThread = std::this_thread::get_id();
}

void ForgetRealGfxDevice(const GfxDevice* device)
{
    GfxDevice* expected = const_cast<GfxDevice*>(device);
    // Clears the slot only if it still holds this device, in one atomic step. If another render
    // thread has registered its own device since, that one stays; a separate check and store could
    // wipe it out.
    g_RealDevice.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    // Compares with device, because a failed exchange overwrites expected. Only the calling
    // thread's slot is reachable here; other threads keep theirs.
    if (t_RealDevice == device)
        t_RealDevice = nullptr;
}

void SetGfxThreadingMode(int mode)
{
    g_ThreadingMode = mode;
}

int GetGfxThreadingMode()
{
    return g_ThreadingMode;
}
