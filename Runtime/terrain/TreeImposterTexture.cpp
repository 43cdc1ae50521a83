// The tree imposter pictures: a hidden orthographic camera draws every
// prototype into its own area of a render texture.

#include "Runtime/terrain/TreeImposterTexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/devices/DrawHelpers.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/terrain/ITerrainDataHost.h"
#include "Runtime/terrain/TreeDatabase.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

constexpr float kImposterTwoPi = 6.2831853f;
constexpr float kImposterPi = 3.14159265f;
constexpr float kImposterRadiansToDegrees = 57.295776f;
constexpr int kImposterColorFormat = 0;
constexpr int kImposterDepthFormat = 1;
// Alpha 0 leaves the cleared texels around the trees fully transparent.
const ColorRGBA kImposterBackground(0.2f, 0.2f, 0.2f, 0.0f);

// Takes every record, including those whose set-up failed and that still have the default aspect
// of 1, so an area's index equals the prototype's index.
std::vector<float> ImposterPrototypeAspects(const TreeDatabase& database)
{
    std::vector<float> aspects;
    for (const TreePrototypeRenderData& data : database.GetRenderData())
        aspects.push_back(data.aspect);
    return aspects;
}

// The total in texels: a picture is at most 256 wide, plus one texel of spacing. Aspect 0.5 adds
// 129, and aspect 2 is capped and adds 257.
float ImposterPictureWidthSum(const std::vector<float>& aspects)
{
    float sum = 0.0f;
    for (float aspect : aspects)
        sum += 256.0f * std::min(aspect, 1.0f) + 1.0f;
    return sum;
}

RenderTexture* CreateImposterTexture(int width, bool mipMaps)
{
    auto* texture = static_cast<RenderTexture*>(
        Object::CreateByClassID(ClassIDs::RenderTexture, 0, MemoryLabel::Terrain, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    // Reset comes before the setters so that it cannot undo them, and OnAwake comes last so that
    // it sees the finished description.
    texture->Reset();
    texture->SetWidth(width);
    texture->SetHeight(TreeImposterTexture::kTextureHeight);
    texture->SetColorFormat(kImposterColorFormat);
    texture->SetDepthFormat(kImposterDepthFormat);
    texture->SetMipMap(mipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->SetHideFlags(kTerrainHideAndDontSave);
    texture->SetName("Tree Imposter Texture");
    texture->OnAwake(kTerrainAwakeFromCode);
    return texture;
}

// With no camera to go back to, drawing goes back to the back buffer: the
// imposter texture is not left as the target.
void MakeImposterCameraCurrent(CameraRegistry* registry, Camera* camera)
{
    // The registry is told first, then the camera sets up its rendering state. UpdateImposters
    // calls this once to enter the imposter camera and once to return to the remembered one.
    if (registry != nullptr)
        registry->SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(3);
    else
        RenderTexture::MakeActive(nullptr);
}

}  // namespace

int TreeImposterTexture::ComputeTextureWidth(const std::vector<float>& aspects)
{
    if (aspects.empty())
        return 0;
    // Aspects 0.5, 0.5 and 1 add up to 515. The loop stops at 1024, and since 515 is 3 above 512
    // but 509 below 1024, the result is 512.
    const unsigned d = unsigned(ImposterPictureWidthSum(aspects) + 0.5f);
    unsigned e = 1;
    while (e < d)
        e <<= 1;
    // The strict comparison sends ties upward: 768 lies 256 from both neighbours and becomes 1024.
    const unsigned width = (d - e / 2 < e - d) ? e / 2 : e;
    return int(std::min(width, unsigned(kMaximumWidth)));
}

// Areas are shares of the picture total and not texel counts, so they still fit when the width was
// rounded or capped. A width of 0 gives default areas, still one per aspect.
std::vector<Rectf> TreeImposterTexture::ComputeAreas(const std::vector<float>& aspects, int width)
{
    std::vector<Rectf> areas(aspects.size());
    if (width <= 0)
        return areas;
    const float sum = ImposterPictureWidthSum(aspects);
    const float texel = 1.0f / float(width);
    float left = 0.0f;
    for (size_t i = 0; i < aspects.size(); ++i) {
        const float share = 256.0f * std::min(aspects[i], 1.0f) / sum;
        // The inset keeps neighbouring pictures apart, so that filtering does not blend one tree
        // into the next. Two aspects of 1 at width 512 give shares of 256 / 514, about 0.498; the
        // first area starts at 0.002 and is about 0.494 wide.
        areas[i] = Rectf(texel + left, 0.0f, share - 2.0f * texel, 1.0f);
        left += share;
    }
    return areas;
}

TreeImposterTexture::TreeImposterTexture(const TreeDatabase& database) : m_Database(database)
{
    m_CameraMatrix.MakeIdentity();
    // Without support the members keep their null defaults, and UpdateImposters returns false at
    // once.
    if (!RenderTexturesSupported())
        return;
    m_Supported = true;
    const std::vector<float> aspects = ImposterPrototypeAspects(database);
    const int width = ComputeTextureWidth(aspects);
    m_Areas = ComputeAreas(aspects, width);
    // The textures must exist before the camera, which takes the current one as its target.
    CreateTextures(width);
    CreateCamera();
}

TreeImposterTexture::~TreeImposterTexture()
{
    // The camera goes before the textures it renders into. Its whole game object is destroyed,
    // since CreateCamera made that object for it alone.
    if (m_Camera != nullptr)
        DestroyObjectChecked(m_Camera->GetGameObjectPtr(), false);
    for (RenderTexture*& texture : m_Textures) {
        if (texture != nullptr)
            DestroyObjectAndFree(texture);
        texture = nullptr;
    }
}

void TreeImposterTexture::CreateTextures(int width)
{
    m_Textures[0] = CreateImposterTexture(width, false);
    m_Textures[1] = CreateImposterTexture(width, true);
}

void TreeImposterTexture::CreateCamera()
{
    GameObject* object = CreateGameObjectWithHideFlags("Imposter Camera", true, kTerrainHideAndDontSave,
                                                       {"Transform", "Camera"});
    m_Camera = object != nullptr ? static_cast<Camera*>(object->QueryComponentExact(ClassIDs::Camera)) : nullptr;
    if (m_Camera == nullptr)
        return;
    m_Camera->SetTargetTexture(m_Textures[m_CurrentTexture]);
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    m_Camera->SetBackgroundColor(kImposterBackground);
    m_Camera->SetOrthographic(true);
    // The camera draws nothing by itself: it is disabled and culls every layer. RenderImposter
    // issues the draws by hand.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

// The camera's target has to follow the index. The chosen texture still holds old pictures, so the
// caller must render after switching.
void TreeImposterTexture::SetCurrentTexture(int index)
{
    m_CurrentTexture = index;
    if (m_Camera != nullptr)
        m_Camera->SetTargetTexture(m_Textures[index]);
}

float TreeImposterTexture::WrapAngle(float a)
{
    // Subtracting whole turns gives 0 up to 2 pi, and the next step moves the upper half below
    // zero. A yaw going from 6.28 to 0.01 differs by -6.27, which wraps to about 0.013, a small
    // turn.
    float wrapped = a - std::floor(a / kImposterTwoPi) * kImposterTwoPi;
    if (wrapped > kImposterPi)
        wrapped -= kImposterTwoPi;
    return wrapped;
}

// Decides whether the pictures are stale, picks the target texture, then renders every prototype
// with this camera's pitch and yaw.
bool TreeImposterTexture::UpdateImposters(Camera& camera)
{
    if (!m_Supported || m_Camera == nullptr)
        return false;
    if (GfxDevice* device = CurrentGfxDevice(); device != nullptr && !device->IsInsideFrame())
        device->BeginFrame();
    bool switched = false;
    // Once 16 still updates have been counted, the next call moves to the mip-mapped texture. That
    // switch skips the stillness test below, because the texture has to be drawn even though the
    // view has not moved.
    if (m_StillUpdates >= kStillUpdatesBeforeMipMaps && m_CurrentTexture == 0) {
        SetCurrentTexture(1);
        switched = true;
    }
    const Vector3f angles = QuaternionToEulerAngles(camera.GetGameObject().GetTransform()->GetRotation());
    const float pitch = angles.x, yaw = angles.y;
    RenderTexture* current = m_Textures[m_CurrentTexture];
    // A texture that is not created yet has no pictures to keep, so the angles are not compared
    // and it is drawn.
    if (!switched && current != nullptr && current->IsCreated()) {
        const bool known = std::isfinite(m_LastPitch) && std::isfinite(m_LastYaw);
        if (known && std::fabs(WrapAngle(pitch - m_LastPitch)) < kAngleThreshold &&
            std::fabs(WrapAngle(yaw - m_LastYaw)) < kAngleThreshold) {
            ++m_StillUpdates;
            return false;
        }
        m_StillUpdates = 0;
        if (m_CurrentTexture == 1) {
            SetCurrentTexture(0);
            switched = true;
        }
    }
    // Stored only when rendering, so slow turns add up: at 0.06 degree per update, the second
    // update is 0.12 degree from the stored angle and redraws.
    m_LastPitch = pitch;
    m_LastYaw = yaw;
    Transform& transform = *m_Camera->GetGameObject().GetTransform();
    // Roll is left out, so the trees stand upright in their pictures however the view camera is
    // rolled.
    transform.SetLocalRotation(QuaternionFromEulerRadians(Vector3f(pitch, yaw, 0.0f)));
    m_CameraMatrix = m_Camera->CameraToWorldMatrix();

    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* remembered = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    // The last RenderImposter call left its own small viewport and clearing switched off. Both are
    // set back here so that Clear covers the whole texture.
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(Camera::kClearSolidColor);
    MakeImposterCameraCurrent(registry, m_Camera);
    m_Camera->Clear();
    if (RenderSettings* settings = CurrentRenderSettings())
        settings->ApplyAmbient();
    const auto& renderData = m_Database.GetRenderData();
    // The areas date from the constructor, so records added since then have no area and are not
    // drawn.
    for (size_t i = 0; i < renderData.size() && i < m_Areas.size(); ++i)
        RenderImposter(m_Areas[i], renderData[i]);
    MakeImposterCameraCurrent(registry, remembered);
    return switched;
}

void TreeImposterTexture::RenderImposter(const Rectf& area, const TreePrototypeRenderData& data)
{
    Mesh* mesh = data.mesh.Resolve();
    if (data.imposterMaterials.empty() || mesh == nullptr)
        return;
    Transform& transform = *m_Camera->GetGameObject().GetTransform();
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0, 0, 1));
    // The camera aims at the tree's middle height and backs off along its view direction. Height
    // 4, top 4 and width 1.9 aim at y = 2 from 11.8 away; the projection is orthographic, so
    // distance does not change the size.
    transform.SetPosition(Vector3f(0, data.top - data.height / 2.0f, 0) - forward * (2.0f * (data.height + data.width)));
    // Clearing now would wipe the pictures already drawn into the shared texture.
    m_Camera->SetClearFlags(Camera::kClearNothing);
    m_Camera->SetNormalizedViewportRect(area);
    m_Camera->SetAspect(std::min(data.aspect, 1.0f));
    // This is half the visible height. A tree 4 high and 1.9 wide gets a view of 4 by 1.9; one 4
    // high and 8 wide has its aspect capped at 1 and gets 8 by 8.
    m_Camera->SetOrthographicSize(std::max(data.height, data.width) / 2.0f);
    m_Camera->SetupRender(3);
    for (size_t k = 0; k < data.imposterMaterials.size(); ++k) {
        Material* material = data.imposterMaterials[k];
        if (material == nullptr)
            continue;
        Shader* shader = material->ShaderOrDefault();
        const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
        for (int pass = 0; pass < material->PassCount(); ++pass) {
            if (!Material::PassUsableAtQuality(pass, *material))
                continue;
            const ChannelAssigns* channels = material->ApplyPass(pass, subShader);
            if (channels == nullptr)
                continue;
            ChannelAssigns assigns = *channels;
            // Material k draws submesh k, at the origin and unrotated, matching where the camera
            // was aimed.
            DrawMeshWithPositionRotation(assigns, *mesh, Vector3f(0, 0, 0), Quaternionf(), int(k));
        }
    }
}

void TreeImposterTexture::ComputeBillboardParams(float pitch, float& offset, float& blend)
{
    float a = pitch * 0.5f / kImposterPi * 360.0f;
    // A slight look upward can arrive as nearly a full turn: 350 degrees becomes -10.
    if (a > 90.0f)
        a -= 360.0f;
    offset = 1.0f - std::cos(a / kImposterRadiansToDegrees);
    const float magnitude = std::fabs(a);
    if (magnitude < 40.0f) {
        blend = 0.0f;
    } else {
        const float c = std::clamp((magnitude - 40.0f) / 50.0f, 0.0f, 1.0f);
        // Smooth step from 40 to 90 degrees: at 65, c is 0.5 and so is the blend. At 45 it is only
        // 0.028 and the floor below raises it to 0.1.
        blend = 3.0f * c * c - 2.0f * c * c * c;
    }
    blend = std::max(blend, 0.1f);
}

void TreeImposterTexture::GetBillboardParams(float& offset, float& blend) const
{
    // Before the first rendering there is no pitch: level.
    ComputeBillboardParams(std::isfinite(m_LastPitch) ? m_LastPitch : 0.0f, offset, blend);
}
