/*
 * Keeps a stack of nested clip rectangles and expresses the mouse and the drawing state in the
 * coordinates of the innermost one. BeginFrame stores the absolute mouse and pushes the root; it
 * and each successful Push, Pop or SetMatrix on a non-empty stack end in Apply, which recomputes
 * the event's mouse from the stored absolute values, not from the previous result. During a
 * repaint Apply goes on to LoadDeviceState, which builds the projection and hands the visible
 * rectangle to SetGUIClipRect.
 */
#include "Runtime/IMGUI/GUIClipStack.h"

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/textures/RenderTexture.h"

namespace {

// The root spans -10000 to 30000 on both axes. Its scroll offset of +10000 cancels that origin, so
// root-local coordinates equal screen coordinates.
constexpr float kRootOrigin = -10000.0f;
constexpr float kRootSize = 40000.0f;
constexpr float kClipNear = -1.0f;
constexpr float kClipFar = 100.0f;

// Transforms (p.x, p.y, 0, 1) and divides by w, so a matrix with perspective works too; a w within
// 1e-7 of zero gives (0, 0) instead of a huge or infinite point.
Vector2f Project(const Matrix4x4f& m, const Vector2f& p)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) > 1e-7f)
        return {x / w, y / w};
    return {0.0f, 0.0f};
}

int FloorToInt(float v) { return int(v < 0.0f ? v - 0.99999994f : v); }
// Negative input gives 0, so a size never turns negative; 2.5 gives 3.
int RoundToInt(float v) { return v >= 0.0f ? int(v + 0.5f) : 0; }

// The right and bottom edges are outside, so adjoining rectangles never share a point and an empty
// one contains nothing.
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool RenderTextureBound(GfxDevice& device)
{
    return device.GetActiveRenderTextureCount() > 0 && device.GetActiveRenderTextures()[0] != nullptr;
}

void ReportClipError(const char* message, int line) { ReportLogEntry(message, 0, "", line, kLogModeError, 0, 0); }

}  // namespace

GUIClipStack::GUIClipStack()
{
    m_Matrix.MakeIdentity();
    m_InverseMatrix.MakeIdentity();
}

void GUIClipStack::BeginFrame(GUIInputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // EndFrame subtracts the two positions again to give the event its incoming delta back.
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix.MakeIdentity();
    m_InverseMatrix.MakeIdentity();
    m_Clips.clear();
    m_Clips.push_back({Rectf(kRootOrigin, kRootOrigin, kRootSize, kRootSize), Vector2f(-kRootOrigin, -kRootOrigin),
                       Vector2f(0.0f, 0.0f)});
    Apply(event);
}

void GUIClipStack::EndFrame(GUIInputEvent& event)
{
    if (m_Clips.size() != 1 && event.type != GUIInputEvent::kIgnore && event.type != GUIInputEvent::kUsed) {
        if (m_Clips.empty()) {
            ReportClipError("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)",
                            402);
            return;
        }
        ReportClipError("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)",
                        398);
    }
    // Just one clip is removed: a balanced stack ends empty, while surplus clips stay until the
    // next BeginFrame or Clear.
    if (!m_Clips.empty())
        m_Clips.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

void GUIClipStack::Push(GUIInputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Clips.empty()) {
        ReportClipError("GUIClip pushing empty stack not allowed.", 32);
        return;
    }
    // This refers into the vector, and push_back may move its storage, so the new clip is
    // completed before it is pushed.
    const GUIClip& parent = m_Clips.back();
    const Rectf& p = parent.physicalRect;
    const float ax = screenRect.x + p.x + parent.scrollOffset.x;
    const float ay = screenRect.y + p.y + parent.scrollOffset.y;
    const float x = std::max(ax, p.x);
    const float y = std::max(ay, p.y);
    // The outer max keeps a rectangle that lies wholly outside its parent at size 0 instead of a
    // negative one.
    const float right = std::max(std::min(ax + screenRect.width, p.x + p.width), x);
    const float bottom = std::max(std::min(ay + screenRect.height, p.y + p.height), y);

    GUIClip clip;
    clip.physicalRect = Rectf(x, y, right - x, bottom - y);
    // What the parent cuts off on the left or top moves into the scroll offset, so local (0, 0)
    // stays put. With a parent at x 100 without scroll, a rectangle at x -20 gives ax 80, is cut
    // to 100 and gets scroll -20: its origin is still 80.
    clip.scrollOffset = Vector2f(ax < p.x ? scrollOffset.x + (ax - p.x) : scrollOffset.x,
                                 ay < p.y ? scrollOffset.y + (ay - p.y) : scrollOffset.y);
    clip.renderOffset = resetOffset ? clip.scrollOffset + Vector2f(x, y) + renderOffset
                                    : parent.renderOffset + renderOffset;
    m_Clips.push_back(clip);
    Apply(event);
}

void GUIClipStack::Pop(GUIInputEvent& event)
{
    if (m_Clips.size() < 2) {
        ReportClipError("Invalid GUIClip stack popping", 101);
        return;
    }
    m_Clips.pop_back();
    Apply(event);
}

void GUIClipStack::SetMatrix(GUIInputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertGeneral(matrix, inverse)) {
        ReportClipError("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
                        "scale by 0 on Z-axis?",
                        211);
        return;
    }
    // Both are replaced only after the inversion succeeded, so they always belong together.
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Clips.empty())
        Apply(event);
}

Vector2f GUIClipStack::Unclip(const Vector2f& point) const
{
    if (m_Clips.empty())
        return {0.0f, 0.0f};
    const GUIClip& top = m_Clips.back();
    return Project(m_Matrix, point) + top.scrollOffset + Vector2f(top.physicalRect.x, top.physicalRect.y);
}

Vector2f GUIClipStack::ToLocal(const Vector2f& point) const
{
    if (m_Clips.empty())
        return {0.0f, 0.0f};
    const GUIClip& top = m_Clips.back();
    // With the identity matrix, a clip at (100, 50) and scroll (0, -20), the screen point (130,
    // 60) becomes (30, 30).
    return Project(m_InverseMatrix, point) - top.scrollOffset - Vector2f(top.physicalRect.x, top.physicalRect.y);
}

void GUIClipStack::Apply(GUIInputEvent& event)
{
    // Needs a non-empty stack; the callers check or push first.
    const GUIClip& clip = m_Clips.back();
    const Vector2f local = ToLocal(m_AbsoluteMousePosition);
    event.mousePosition = local;
    // The physical rectangle is in screen coordinates, so it is tested against the mouse without
    // the matrix but before the clip's offsets are subtracted.
    m_MouseInClip = Contains(clip.physicalRect, Project(m_InverseMatrix, m_AbsoluteMousePosition)) ? ~0u : 0u;
    // A scroll-wheel delta is an amount, not a movement, and must not be transformed. For the
    // others the clip offsets cancel out and only the matrix affects the delta.
    if (event.type != GUIInputEvent::kScrollWheel)
        event.delta = local - ToLocal(m_AbsoluteLastMousePosition);
    // A clip scrolled by -20 shows local coordinates from 20 on, hence the negation.
    m_VisibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width,
                          clip.physicalRect.height);
    if (event.type == GUIInputEvent::kRepaint)
        LoadDeviceState(clip);
}

void GUIClipStack::LoadDeviceState(const GUIClip& clip)
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return;
    const Rectf& r = clip.physicalRect;
    const Vector2f origin(float(FloorToInt(r.x - clip.renderOffset.x + 0.5f)),
                          float(FloorToInt(r.y - clip.renderOffset.y + 0.5f)));
    const float width = float(RoundToInt(r.width));
    const float height = float(RoundToInt(r.height));

    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
    if (const RenderTexture* target = ActiveRenderTexture()) {
        targetWidth = float(target->GetWidth());
        targetHeight = float(target->GetHeight());
    } else if (const ScreenManager* screen = FindScreenManager()) {
        targetWidth = float(screen->GetWidth());
        targetHeight = float(screen->GetHeight());
    }
    // The ortho below spans only the clip's size while the viewport covers the whole target, so
    // this ratio shrinks the drawing to match. A clip 200 wide in a target 800 wide gives 0.25:
    // 200 local units become 50 of the ortho's 200, a quarter of the target, which is 200 pixels
    // again.
    const Vector2f scale(targetWidth > 0.0f ? width / targetWidth : 0.0f,
                         targetHeight > 0.0f ? height / targetHeight : 0.0f);
    const Vector2f placed = Project(m_Matrix, origin);
    Matrix4x4f toTarget;
    toTarget.MakeScale(Vector3f(scale.x, scale.y, 1.0f));
    toTarget.Get(0, 3) = placed.x * scale.x;
    toTarget.Get(1, 3) = placed.y * scale.y;

    device->SetViewport(0, 0, int(targetWidth), int(targetHeight));

    const Vector2f unscrolled = Project(m_Matrix, Vector2f(-clip.scrollOffset.x, -clip.scrollOffset.y));
    const Vector2f u(unscrolled.x * scale.x, unscrolled.y * scale.y);
    Matrix4x4f projection;
    // Bottom is the larger y, which makes y run downward.
    projection.MakeOrtho(u.x, u.x + width, u.y + height, u.y, kClipNear, kClipFar);
    if (device->UsesHalfTexelOffset()) {
        // The pixel ortho's half-texel correction, its y negated.
        const float halfTexelY = RenderTextureBound(*device) ? 0.5f : -0.5f;
        projection.Get(0, 3) -= 0.5f * projection.Get(0, 0);
        projection.Get(1, 3) += halfTexelY * projection.Get(1, 1);
    }
    // The order matters: a vertex goes through the GUI matrix first, then the placement in the
    // target, then the ortho. With the GUI matrix in here the view stays identity, and DrawGUIText
    // can use the view for a shift in local coordinates.
    projection *= toTarget;
    projection *= m_Matrix;
    device->SetProjectionMatrix(projection);
    Matrix4x4f identity;
    device->SetViewMatrix(identity.MakeIdentity());
    SetGUIClipRect(m_VisibleRect);
}
