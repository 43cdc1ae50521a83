/*
 * Stores a polyline with its end widths and colours and turns it into a camera-facing strip at
 * each draw. Changes to the number of points go through RefreshRenderable, which decides scene
 * membership, and changes that affect the bounds mark them dirty so that RefreshTransformInfo can
 * recompute them from PointsBox. Draw brings the points to world space, lets BuildStripVertices
 * write view-space vertices into the streaming buffer, and draws them under the camera-to-world
 * matrix.
 */
#include "Runtime/geometry/lines/LineRenderer.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/lines/StripBuildState.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr int32_t kLineNotEditable = 2048;
// Lines up to this many points are copied on the stack for a draw.
constexpr size_t kLineStackPoints = 128;

} // namespace

// The call order is the saved order: widths come first, although the struct declares the colours
// first.
template <class TransferT>
void LineParameters::Transfer(TransferT& transfer)
{
    transfer.Transfer(startWidth, "startWidth", kLineNotEditable);
    transfer.Transfer(endWidth, "endWidth", kLineNotEditable);
    transfer.Transfer(startColor, "m_StartColor", kLineNotEditable);
    transfer.Transfer(endColor, "m_EndColor", kLineNotEditable);
}

LineRenderer::LineRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLine), m_Positions(LabelAllocator<Vector3f>(MemoryLabel::Renderer))
{
    // There are no points yet, so a new line starts outside the renderer scene.
    RefreshRenderable();
}

ClassID LineRenderer::GetClassID() const
{
    return ClassIDs::LineRenderer;
}

void LineRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    RefreshRenderable();
    if ((mode & 1) == 0)
        MarkBoundsDirty();
}

void LineRenderer::Reset()
{
    Renderer::Reset();
    m_UseWorldSpace = true;
    // Two points are the fewest that RefreshRenderable accepts, so a reset line is renderable.
    m_Positions.assign({Vector3f(0, 0, 0), Vector3f(0, 0, 1)});
    m_Parameters.startColor = m_Parameters.endColor = ColorRGBA32(0xFFFFFFFFu);
    RefreshRenderable();
    MarkBoundsDirty();
}

template <class TransferT>
void LineRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Positions, "m_Positions", kLineNotEditable);
    transfer.Transfer(m_Parameters, "m_Parameters", kLineNotEditable);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

void LineRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void LineRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
    // Loading can change both the point count and the space, so membership and bounds are derived
    // anew.
    RefreshRenderable();
    MarkBoundsDirty();
}

void LineRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

AABB LineRenderer::PointsBox() const
{
    // Without this exit the infinities below would meet as inf - inf and give a NaN centre.
    if (m_Positions.empty())
        return AABB();
    Vector3f low(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity());
    // The box starts inside out, so the first point sets both corners. Points (0, 0, 0) and (0, 0,
    // 4) give centre (0, 0, 2) and extent (0, 0, 2).
    Vector3f high = -low;
    for (const Vector3f& p : m_Positions) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::fmin(low[axis], p[axis]);
            high[axis] = std::fmax(high[axis], p[axis]);
        }
    }
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

bool LineRenderer::GetLocalBounds(AABB& bounds) const
{
    // World-space lines answer with the box stored by the last RefreshTransformInfo; local ones
    // are measured afresh from the points.
    bounds = m_UseWorldSpace ? m_TransformInfo.localAABB : PointsBox();
    return true;
}

void LineRenderer::RefreshTransformInfo()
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
    // This box is in the points' own space, so it serves directly as the world or the local box,
    // and only the other one needs a transform.
    const AABB box = PointsBox();
    if (m_UseWorldSpace) {
        info.worldAABB = box;
        info.localAABB = transform != nullptr ? TransformAABB(box, transform->GetWorldToLocalMatrix()) : box;
    } else {
        info.localAABB = box;
        info.worldAABB = TransformAABB(box, info.worldMatrix);
    }
}

void LineRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    const size_t count = m_Positions.size();
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (count < 2 || camera == nullptr || device == nullptr)
        return;

    // The copy lets BuildStripVertices take world positions in either mode. The heap vector is
    // sized only for lines too long for the stack array.
    Vector3f stackPoints[kLineStackPoints];
    std::vector<Vector3f> heapPoints;
    Vector3f* points = stackPoints;
    if (count > kLineStackPoints) {
        heapPoints.resize(count);
        points = heapPoints.data();
    }
    Transform* transform = m_UseWorldSpace ? nullptr : EffectiveTransform();
    for (size_t i = 0; i < count; ++i)
        points[i] = transform != nullptr ? transform->TransformPoint(m_Positions[i]) : m_Positions[i];

    DynamicVBO& buffer = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Each point gives a left and a right vertex and the strip needs no indices: 5 points make 10
    // vertices and 8 triangles.
    if (!buffer.GetChunk(kChannelMask, static_cast<uint32_t>(count * 2), 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    StripBuildState state;
    // The cast relies on StripVertex matching the layout of kChannelMask: position, colour, then
    // one uv pair.
    state.vertices = static_cast<StripVertex*>(vertices);
    state.startColor = m_Parameters.startColor;
    state.endColor = m_Parameters.endColor;
    state.startWidth = m_Parameters.startWidth;
    state.endWidth = m_Parameters.endWidth;
    state.viewMatrix = camera->ViewMatrix();
    BuildStripVertices(state, points, count);
    // Ends the writing and states how many vertices were filled; it has to come before DrawChunk.
    buffer.ReleaseChunk(static_cast<uint32_t>(count * 2), 0);

    // The vertices are in view space: the camera-to-world matrix under the
    // view matrix brings them back.
    device->SetWorldMatrix(camera->CameraToWorldMatrix());
    if (const PropertyBlock* block = GetCustomProperties())
        device->SetMaterialProperties(*block);
    buffer.DrawChunk(channels);
}

void LineRenderer::SetWidth(float startWidth, float endWidth)
{
    m_Parameters.startWidth = startWidth;
    m_Parameters.endWidth = endWidth;
    MarkBoundsDirty();
}

void LineRenderer::SetColors(ColorRGBA32 start, ColorRGBA32 end)
{
    // Colours do not move any point, so the bounds stay valid.
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    // The number of points cannot change here, so scene membership needs no refresh.
    if (index < 0 || index >= GetPositionCount())
        ErrorString("LineRenderer.SetPosition index out of bounds!");
    else
        m_Positions[static_cast<size_t>(index)] = position;
    MarkBoundsDirty();
}

void LineRenderer::SetPositions(const Vector3f* points, size_t count)
{
    // A count of 0 or 1 is accepted and takes the line out of the renderer scene.
    m_Positions.assign(points, points + count);
    RefreshRenderable();
    MarkBoundsDirty();
}

void LineRenderer::SetUseWorldSpace(bool value)
{
    // The same numbers are now read in the other space: for an unrotated, unscaled object at (5,
    // 0, 0), a stored (1, 0, 0) moves from world x = 1 to x = 6 when world space is turned off.
    m_UseWorldSpace = value;
    MarkBoundsDirty();
}

void DeclareLineRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::LineRenderer, ClassIDs::Renderer, "LineRenderer", sizeof(LineRenderer),
                           &ProduceObject<LineRenderer>, false, ComponentCallbackTraitsOf<LineRenderer>());
}
