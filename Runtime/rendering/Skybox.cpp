/*
 * Draws a camera's background as a cube centred on the camera, and holds the component that lets a
 * camera override the scene's material. SkyboxMaterialForCamera resolves the material and
 * RenderSkybox takes one as its argument, so the choice and the drawing are separate steps.
 * RenderSkybox replaces the world and projection matrices, then runs the material's passes, either
 * one face per pass or the whole cube per pass. The component keeps a reference that is resolved
 * on each request, and one template serializes it for all four transfer kinds.
 */
#include "Runtime/rendering/Skybox.h"

#include <cstring>

#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"

namespace {

constexpr int32_t kCustomSkyboxMetaFlags = 0x800;
constexpr uint32_t kPositionAndUVChannels = (1u << 0) | (1u << 3);

// The float with bits 0xBF7FFFEF: the depth the cube lands on.
float SkyboxDepthScale()
{
    const uint32_t bits = 0xBF7FFFEFu;
    float value;
    // Copying the bits gives the exact float, 17 steps of 2^-24 short of -1, with no decimal
    // rounding and no breach of the aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// One face through the streaming buffer as a quad.
void DrawFace(GfxDevice& device, int face, const ChannelAssigns& channels)
{
    DynamicVBO& buffer = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // When the buffer gives no chunk, the face is left out and nothing has to be released.
    if (!buffer.GetChunk(kPositionAndUVChannels, 4, 0, kDrawQuads, &vertices, &indices))
        return;
    // Copies 4 vertices of 5 floats, 80 bytes, in one go, so SkyboxVertex must keep the layout of
    // the requested channels: position, then texture coordinate.
    std::memcpy(vertices, kSkyboxFaces[face], sizeof(kSkyboxFaces[face]));
    // The chunk is released with the count actually written, four vertices and no indices, before
    // it is drawn.
    buffer.ReleaseChunk(4, 0);
    buffer.DrawChunk(channels);
}

// All six faces in immediate mode, each vertex's position as its cube-map
// direction.
void DrawCubeImmediate(GfxDevice& device)
{
    device.ImmediateBegin(GfxPrimitiveType::Quads);
    for (const auto& face : kSkyboxFaces)
        for (const SkyboxVertex& v : face) {
            device.ImmediateTexCoordAll(v.x, v.y, v.z);
            device.ImmediateVertex(v.x, v.y, v.z);
        }
    device.ImmediateEnd();
}

}  // namespace

// clang-format off
const SkyboxVertex kSkyboxFaces[6][4] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},          // +z
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},      // -z
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},          // +x
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},      // -x
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},          // +y
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},      // -y
};
// clang-format on

Skybox::Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ClassID Skybox::GetClassID() const { return ClassIDs::Skybox; }

Material* Skybox::GetMaterial() const { return m_CustomSkybox.Resolve(); }

// Stores the instance ID and not the pointer, so the component does not own the material. Null is
// stored as ID 0.
void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

// Shared by the four transfer methods below, which each call the Behaviour version first. Reading
// and writing therefore go through the fields in the same order; a new field added here reaches
// all four.
template <class TransferT>
void Skybox::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kCustomSkyboxMetaFlags);
}

void Skybox::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Skybox::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Skybox::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    TransferFields(transfer);
}

void Skybox::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// Each failed test falls through to the render settings: no game object, no Skybox, a disabled
// one, or one whose material does not resolve. The static_cast relies on the lookup matching the
// exact class.
Material* SkyboxMaterialForCamera(const Camera& camera)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        if (auto* skybox = static_cast<Skybox*>(gameObject->QueryComponentExact(ClassIDs::Skybox)))
            if (skybox->GetEnabled())
                if (Material* material = skybox->GetMaterial())
                    return material;
    RenderSettings* settings = CurrentRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial().Resolve() : nullptr;
}

// The cube's corners are at ±1, so with a far distance of 1000 its faces lie 10000 units from the
// camera, well past the normal far plane. SkyboxProjection is what keeps them visible. The
// translation goes in after MakeScale, which sets up the whole matrix.
Matrix4x4f SkyboxWorldMatrix(const Vector3f& cameraPosition, float farClip)
{
    const float scale = farClip * 10.0f;
    Matrix4x4f world;
    world.MakeScale(Vector3f(scale, scale, scale));
    world.Get(0, 3) = cameraPosition.x;
    world.Get(1, 3) = cameraPosition.y;
    world.Get(2, 3) = cameraPosition.z;
    return world;
}

Matrix4x4f SkyboxProjection(const Camera& camera)
{
    const float nearPlane = camera.GetNear() * 0.01f;
    Matrix4x4f projection;
    if (camera.GetOrthographic())
        projection.MakeIdentity();
    else
        projection = camera.ProjectionWithNear(nearPlane);
    // These three entries replace the depth mapping. Where w equals the view distance d, and n is
    // the reduced near distance, depth becomes 0.999999 - 1.999999 n / d: -1 at d = n, and
    // approaching but never passing 0.999999 as d grows. However large the cube is, it is not cut
    // off at the far end.
    projection.Get(2, 2) = SkyboxDepthScale();
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = nearPlane * -1.999999f;
    return projection;
}

void RenderSkybox(Material* material, const Camera& camera)
{
    GfxDevice* device = CurrentGfxDevice();
    if (material == nullptr || device == nullptr)
        return;
    // Has to exist before the first matrix is set, since it restores on scope exit the matrices it
    // found here.
    DeviceMatrixSaver saver;
    GameObject* gameObject = camera.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    // A camera without a game object or transform draws its cube around the world origin.
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    device->SetWorldMatrix(SkyboxWorldMatrix(position, camera.GetFar()));
    device->SetProjectionMatrix(SkyboxProjection(camera));

    Shader* shader = material->ShaderOrDefault();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = material->PassCount();
    for (int pass = 0; pass < passCount; ++pass) {
        const ChannelAssigns* channels = material->ApplyPass(pass, subShader);
        // A pass that yields no channels is skipped, and the passes after it still run.
        if (channels == nullptr)
            continue;
        // The pass count alone selects the mode. With six passes the pass index doubles as the
        // face index, so pass 2 draws the +x face.
        if (passCount == 6)
            DrawFace(*device, pass, *channels);
        else
            DrawCubeImmediate(*device);
    }
}

void DeclareSkyboxClass()
{
    // The base is declared ahead of the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::Skybox, ClassIDs::Behaviour, "Skybox", sizeof(Skybox), &ProduceObject<Skybox>,
                           false, ComponentCallbackTraitsOf<Skybox>());
}
