/*
 * Holds a flat list of halo entries addressed by handle and draws them as one triangle strip for
 * the current camera. RenderHalos moves each position into view space, skips entries that are too
 * near or on a culled layer, fades the colour and writes 21 vertices per halo into the device's
 * streaming buffer. It draws under an identity view matrix and then restores the device's
 * matrices. A manager remembers the camera registry it joined so that it can leave it again, while
 * the halo material is shared through a file-level instance ID.
 */
#include "Runtime/rendering/HaloManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/VertexData.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"

namespace {

constexpr uint32_t kHaloMaterialHideFlags = 13;
constexpr uint32_t kHaloChannels = ChannelBit(kChannelVertex) | ChannelBit(kChannelColor) | ChannelBit(kChannelUV);

// One vertex of the strip, as the streaming buffer lays out its channels.
struct HaloVertex {
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
// WriteHalo copies whole vertices as bytes, so padding or a changed field would shift all that
// follows: 12 bytes of position, 4 of colour and 8 of texture coordinates make 24.
static_assert(sizeof(HaloVertex) == 24);

// Kept as an ID and resolved on each use, so no raw pointer to a destroyed material is held.
InstanceID s_HaloMaterial = 0;

}  // namespace

HaloManager::HaloManager(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

HaloManager::~HaloManager()
{
    // m_Registry is a plain pointer that cannot tell whether its target still exists, so it is
    // used here only while it is the current registry.
    if (m_Registry != nullptr && m_Registry == CurrentCameraRegistry())
        m_Registry->RemoveRenderable(this);
}

ClassID HaloManager::GetClassID() const { return ClassIDs::HaloManager; }

void HaloManager::OnAwake(int32_t mode)
{
    LevelGameManager::OnAwake(mode);
    CameraRegistry* registry = CurrentCameraRegistry();
    if (registry == nullptr || registry == m_Registry)
        return;
    if (m_Registry != nullptr)
        m_Registry->RemoveRenderable(this);
    registry->AddRenderable(kRenderQueue, this);
    m_Registry = registry;
}

int HaloManager::AddHalo()
{
    // Entries are only appended and erasing keeps their order, so the last handle is the largest.
    // After 1, 2, 3, deleting 2 makes the next handle 4, but deleting 3 makes it 3 again; a handle
    // must not be used after its deletion.
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back({Vector3f(0.0f, 0.0f, 0.0f), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask)
{
    for (Entry& entry : m_Halos)
        if (entry.handle == handle) {
            entry = {position, color, size, handle, layerMask};
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto found = std::find_if(m_Halos.begin(), m_Halos.end(), [handle](const Entry& e) { return e.handle == handle; });
    if (found != m_Halos.end())
        m_Halos.erase(found);
}

ColorRGBA32 HaloManager::FadedColor(ColorRGBA32 color, float z, float size)
{
    if (z <= -2.0f * size)
        return color;
    // Maps one to two sizes of distance onto 0 to 255. Size 2 at z = -3 gives 382.5 - 255 + 0.5 =
    // 128, so k is 129 and a channel of 200 becomes (200 * 129) >> 8 = 100. At exactly one size k
    // is 1, which turns even 255 into 0.
    float g = 255.0f * (-z / size) - 255.0f + 0.5f;
    // The cast below truncates towards zero; this step makes it round down for negative values.
    if (g < 0.0f)
        g += -0.99999994f;
    // Only halos at least one size away are drawn (g >= 0); the bounds keep
    // any other input, not-a-number included, a valid factor.
    g = g > -1.0f ? std::min(g, 255.0f) : -1.0f;
    const uint32_t k = static_cast<uint32_t>(static_cast<int>(g) + 1);
    auto scale = [k](uint8_t c) { return static_cast<uint8_t>((c * k) >> 8); };
    return ColorRGBA32(scale(color.Red()), scale(color.Green()), scale(color.Blue()), scale(color.Alpha()));
}

uint8_t* HaloManager::WriteHalo(uint8_t* out, const Vector3f& p, float size, ColorRGBA32 color)
{
    // View space looks along negative z, so adding a third of the size lifts the centre towards
    // the camera, ahead of the ring.
    const HaloVertex centre{Vector3f(p.x, p.y, p.z + size * 0.333f), color, 0.5f, 0.5f};
    // The ring from the left point round to it again, each point followed by
    // the centre; the doubled centres join consecutive halos with degenerate
    // triangles.
    static const float kRing[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0},
                                      {1, -1, 1, 0},    {1, 0, 1, 0.5f}, {1, 1, 1, 1},
                                      {0, 1, 0.5f, 1},  {-1, 1, 0, 1},   {-1, 0, 0, 0.5f}};
    // Two leading centres, nine ring points each followed by a centre, and one closing centre make
    // 2 + 18 + 1 = 21. The count has to match kVerticesPerHalo, because the whole array is copied.
    HaloVertex strip[kVerticesPerHalo];
    int at = 0;
    strip[at++] = centre;
    strip[at++] = centre;
    for (const float* r : kRing) {
        strip[at++] = {Vector3f(p.x + r[0] * size, p.y + r[1] * size, p.z), color, r[2], r[3]};
        strip[at++] = centre;
    }
    strip[at++] = centre;
    std::memcpy(out, strip, sizeof(strip));
    return out + sizeof(strip);
}

void HaloManager::RenderHalos()
{
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (m_Halos.empty() || camera == nullptr || device == nullptr || camera->GetReplacementShader() != nullptr)
        return;
    Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;

    // The cap applies before culling: hidden entries among the first ones still use up places.
    const int count = std::min(static_cast<int>(m_Halos.size()), kMaxHalos);
    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kHaloChannels, static_cast<uint32_t>(count * kVerticesPerHalo), 0, kDrawTriangleStrip,
                         &vertices, &indices))
        return;
    const Matrix4x4f& view = camera->ViewMatrix();
    const uint32_t cullingMask = camera->GetCullingMask();
    uint8_t* out = static_cast<uint8_t*>(vertices);
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        const Entry& entry = m_Halos[static_cast<size_t>(i)];
        const Vector3f p = view.MultiplyPoint3(entry.position);
        // With size 5, a depth of -4 is skipped and -5 is still drawn. FadedColor has reached
        // black at that limit, so a halo disappears without a visible jump.
        if (p.z > -entry.size || (entry.layerMask & cullingMask) == 0)
            continue;
        out = WriteHalo(out, p, entry.size, FadedColor(entry.color, p.z, entry.size));
        ++drawn;
    }
    // Space was reserved for each candidate; only now is the number that passed culling known.
    buffer.ReleaseChunk(static_cast<uint32_t>(drawn * kVerticesPerHalo), 0);

    // The vertices are in view space already.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    Matrix4x4f identity;
    identity.MakeIdentity();
    device->SetViewMatrix(identity);
    Shader* shader = material->GetShader();
    const ChannelAssigns* channels =
        material->ApplyPass(0, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
    // Without channels the pass was not applied, so the draw is left out, but the matrices below
    // are still restored.
    if (channels != nullptr)
        buffer.DrawChunk(*channels);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void HaloManager::RenderRenderable(int) { RenderHalos(); }

HaloManager* CurrentHaloManager()
{
    GameManager* manager = ManagerFromSlot(kHaloManagerSlot);
    // The class ID is checked for an exact match before the static cast, so an object of another
    // class in the slot yields null.
    return manager != nullptr && manager->GetClassID() == ClassIDs::HaloManager ? static_cast<HaloManager*>(manager)
                                                                                 : nullptr;
}

Material* GetHaloMaterial()
{
    if (Material* material = PPtr<Material>(s_HaloMaterial).Resolve())
        return material;
    ScriptMapper* mapper = CurrentScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::NewFromShader(shader, kHaloMaterialHideFlags);
    // A failed creation stores 0, and a later call tries again.
    s_HaloMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void DeclareHaloManagerClass()
{
    Object::DeclareBaseClass(ClassIDs::LevelGameManager);
    Object::AddClassRecord(ClassIDs::HaloManager, ClassIDs::LevelGameManager, "HaloManager", sizeof(HaloManager),
                           &ProduceObject<HaloManager>, false);
}
