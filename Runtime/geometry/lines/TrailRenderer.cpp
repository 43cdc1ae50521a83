/*
 * Records where a moving game object has been and draws those positions as a ribbon. A transform
 * message sets m_Moved, and the next UpdateRenderer ages old points, may push a new one and then
 * clears the flag. Draw reads the points without changing them, builds view-space vertices in the
 * device's dynamic buffer and stores the box of what it drew. That box is shared state: updates
 * only widen it, draws replace it, and RefreshTransformInfo derives the renderer's bounds from it.
 * m_Points and m_Times are parallel queues, so every push, pop or clear has to touch both.
 */
#include "Runtime/geometry/lines/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/utility/CommandLine.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/lines/StripBuildState.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kTrailNotEditable = 2048;
// Trails up to this many points are copied on the stack for a draw.
constexpr size_t kTrailStackPoints = 165;

// The five colours, saved as "Gradient" with children "m_Color[0]" … "m_Color[4]".
struct TrailColorsField {
    // Points at the renderer's own array, so a read fills m_Colors directly and needs no copy
    // back.
    ColorRGBA32* colors;
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        static const char* const kNames[TrailRenderer::kColorCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]",
                                                                        "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < TrailRenderer::kColorCount; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

// With no time manager the clock reads 0, so points stamped 0 do not age while m_Time is zero or
// more.
float TrailClockNow()
{
    return HasManagerInSlot(kTimeManagerSlot) ? float(TimeManagerInstance().GetCurTime()) : 0.0f;
}

} // namespace

TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode, kRendererTrail) {}

ClassID TrailRenderer::GetClassID() const
{
    return ClassIDs::TrailRenderer;
}

void TrailRenderer::Reset()
{
    Renderer::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    m_Moved = true;
    m_Points.clear();
    m_Times.clear();
}

// One field list serves writing, reading and the type tree, which keeps names and order identical
// in all three. Reordering these lines changes the saved layout.
template <class TransferT>
void TrailRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Time, "m_Time", kTrailNotEditable);
    transfer.Transfer(m_StartWidth, "m_StartWidth", kTrailNotEditable);
    transfer.Transfer(m_EndWidth, "m_EndWidth", kTrailNotEditable);
    TrailColorsField colors{m_Colors};
    transfer.Transfer(colors, "m_Colors", kTrailNotEditable);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
}

void TrailRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void TrailRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
    if (!m_Autodestruct)
        m_HadTrail = false;
}

void TrailRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

float TrailRenderer::HalfWidth() const
{
    // Takes the wider end so that one margin covers the whole ribbon: widths 1 and 3 give 1.5.
    return std::max(m_StartWidth, m_EndWidth) * 0.5f;
}

void TrailRenderer::SetWidths(float start, float end)
{
    m_StartWidth = start;
    m_EndWidth = end;
}

void TrailRenderer::OnTransformChanged()
{
    MarkTransformDirty();
    m_Moved = true;
}

void TrailRenderer::RefreshTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    Transform* transform = EffectiveTransform();
    info.invScale = 1.0f;
    if (transform != nullptr) {
        info.transformType = transform->CalculateLocalToWorldMatrix(info.worldMatrix);
    } else {
        info.worldMatrix.MakeIdentity();
        info.transformType = 0;
    }
    // The corners are already in world space, so they become centre and extent without the world
    // matrix: 1 and 5 on an axis give centre 3, extent 2.
    info.worldAABB = AABB((m_BoxMin + m_BoxMax) * 0.5f, (m_BoxMax - m_BoxMin) * 0.5f);
    info.localAABB = transform != nullptr ? InverseTransformAABBByPose(info.worldAABB, transform->GetPosition(),
                                                                       transform->GetRotation())
                                          : info.worldAABB;
}

void TrailRenderer::UpdateRenderer()
{
    Renderer::UpdateRenderer();
    UpdateTrail();
    LinkPending();
    // Cleared only after UpdateTrail has read it; clearing it earlier would lose the move and no
    // point would be recorded.
    m_Moved = false;
}

void TrailRenderer::UpdateTrail()
{
    const float now = TrailClockNow();
    // The oldest point is at the back, so the loop can stop at the first one still young enough.
    // With m_Time 5, a point stamped 10 survives at 15 and goes just after.
    while (!m_Times.empty() && now > m_Times.back() + m_Time) {
        m_Times.pop_back();
        m_Points.pop_back();
    }
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (m_Moved && transform != nullptr) {
        const Vector3f p = transform->GetPosition();
        // Squared lengths avoid a square root: a minimum of 0.1 compares against 0.01. The
        // distance runs from the last recorded point, not the last frame, so slow movement adds up
        // until it passes the limit.
        if (m_Points.empty() || SqrMagnitude(p - m_Points.front()) > m_MinVertexDistance * m_MinVertexDistance) {
            m_Points.push_front(p);
            m_Times.push_front(now);
        }
        const Vector3f h(HalfWidth(), HalfWidth(), HalfWidth());
        // The queue cannot be empty here, since an empty one has just received p.
        const Vector3f& newest = m_Points.front();
        for (int axis = 0; axis < 3; ++axis) {
            m_BoxMin[axis] = std::min(m_BoxMin[axis], newest[axis] - h[axis]);
            m_BoxMax[axis] = std::max(m_BoxMax[axis], newest[axis] + h[axis]);
        }
        MarkBoundsDirty();
    }
    // The flag stays set after the points age out. It tells a trail that has died back from a new
    // object that has yet to gain its second point, which must not be destroyed.
    if (m_Points.size() > 1)
        m_HadTrail = true;
    else if (m_Autodestruct && m_HadTrail && IsPlayModeActive() && GetGameObjectPtr() != nullptr)
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0f);
}

void TrailRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    const size_t count = m_Points.size();
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (count < 2 || camera == nullptr || device == nullptr || transform == nullptr)
        return;

    Vector3f stackPoints[kTrailStackPoints];
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    if (count > kTrailStackPoints) {
        heapPoints.resize(count);
        points = heapPoints.data();
    }
    std::copy(m_Points.begin(), m_Points.end(), points);
    // Only the copy is changed. The ribbon thus reaches the object even when it has moved less
    // than the minimum distance, while the recorded point stays put for the next distance test.
    points[0] = transform->GetPosition();

    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!buffer.GetChunk(kChannelMask, static_cast<uint32_t>(count * 2), 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    // An inverted infinite box lets the first point set both corners.
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f box[2] = {Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    StripBuildState state;
    state.vertices = static_cast<StripVertex*>(vertices);
    state.bounds = box;
    state.gradient = m_Colors;
    state.startWidth = m_StartWidth;
    state.endWidth = m_EndWidth;
    state.viewMatrix = camera->ViewMatrix();
    BuildStripVertices(state, points, count);
    buffer.ReleaseChunk(static_cast<uint32_t>(count * 2), 0);

    // Each draw replaces the stored box by the drawn points' box.
    const Vector3f h(HalfWidth(), HalfWidth(), HalfWidth());
    // The builder's box encloses the centre line only, so it is grown by half the wider width to
    // take in the ribbon's sides.
    box[0] = box[0] - h;
    box[1] = box[1] + h;
    // Bounds are marked dirty only when a corner differs bit for bit, so redrawing an unchanged
    // trail does not mark them again.
    if (std::memcmp(&box[0], &m_BoxMin, sizeof(Vector3f)) != 0 ||
        std::memcmp(&box[1], &m_BoxMax, sizeof(Vector3f)) != 0) {
        m_BoxMin = box[0];
        m_BoxMax = box[1];
        MarkBoundsDirty();
    }

    // The vertices are in view space, so the camera-to-world matrix serves as the world matrix and
    // carries them back to world space.
    device->SetWorldMatrix(camera->CameraToWorldMatrix());
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    buffer.DrawChunk(channels);
}

namespace {

void HandleTrailTransformChanged(Object* receiver, int32_t, MessagePayload&)
{
    // The cast relies on the handler being registered under the TrailRenderer class ID.
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

} // namespace

void DeclareTrailRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::TrailRenderer, ClassIDs::Renderer, "TrailRenderer", sizeof(TrailRenderer),
                           &ProduceObject<TrailRenderer>, false, ComponentCallbackTraitsOf<TrailRenderer>());
}

void InitializeTrailRendererClass()
{
    RegisterMessageHandler(ClassIDs::TrailRenderer, kOnTransformChanged, &HandleTrailTransformChanged, kPayloadInt);
}
