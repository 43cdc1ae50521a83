/*
 * Supplies the outline for a polygon collider, while the base class cuts it into fixtures.
 * ScriptReset tries sources from best to plainest: the sprite's outline, a pentagon sized by the
 * renderer's local bounds, then the unit pentagon that Reset also uses. Both pentagons come from
 * SetRegularPolygonPath, which discards any other paths. Serialization runs the base class part
 * first and then m_Poly.
 */
#include "Runtime/physics/2d/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/textures/SpriteRenderer.h"

namespace {

constexpr int kResetCorners = 5;
// What fitting to a sprite passes to the sprite's outline generation.
constexpr float kSpriteOutlineDetail = 200.0f;
constexpr unsigned char kSpriteOutlineAlphaTolerance = 1;
constexpr float kSpriteOutlineExtrude = 0.25f;

// The sprite shown by the game object's sprite renderer (exactly ClassID
// 212); null without one.
const Sprite* RendererSprite(GameObject& gameObject)
{
    // The lookup matches the exact class, which is what makes the static_cast valid.
    auto* renderer = static_cast<SpriteRenderer*>(gameObject.QueryComponentExact(ClassIDs::SpriteRenderer));
    return renderer != nullptr ? renderer->GetSprite() : nullptr;
}

}  // namespace

// Sine drives x and cosine drives y, so angle 0 points up and growing angles turn clockwise. With
// n = 5, radii 1 and centre (0, 0) the step is about 1.2566, giving (0, 1) first and about (0.951,
// 0.309) next.
void SetRegularPolygonPath(int n, Polygon2D& polygon, float rx, float ry, float cx, float cy)
{
    LabeledArray<Vector2f> points{LabelAllocator<Vector2f>(MemoryLabel::TempAlloc)};
    // A negative n converted to the unsigned size would ask for an enormous reservation, hence the
    // guard; the next line likewise avoids dividing by zero.
    points.reserve(n > 0 ? n : 0);
    const float step = n > 0 ? 6.2831855f / static_cast<float>(n) : 0.0f;
    float angle = 0.0f;
    for (int k = 0; k < n; ++k) {
        points.emplace_back(std::sin(angle) * rx + cx, std::cos(angle) * ry + cy);
        angle += step;
    }
    // Setting the count first drops surplus paths and makes sure index 0 exists. Without points,
    // SetPath then clears path 0.
    polygon.SetPathCount(1);
    polygon.SetPath(0, points.data(), static_cast<int>(points.size()));
}

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : PolygonColliderBase2D(label, mode)
{
}

ClassID PolygonCollider2D::GetClassID() const { return ClassIDs::PolygonCollider2D; }

void PolygonCollider2D::Reset()
{
    PolygonColliderBase2D::Reset();
    SetRegularPolygonPath(kResetCorners, m_Poly, 1.0f, 1.0f, 0.0f, 0.0f);
}

void PolygonCollider2D::ScriptReset()
{
    PolygonColliderBase2D::ScriptReset();
    // Without a game object there is nothing to fit to, so the default pentagon is used.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr) {
        SetRegularPolygonPath(kResetCorners, m_Poly, 1.0f, 1.0f, 0.0f, 0.0f);
        return;
    }
    if (const Sprite* sprite = RendererSprite(*gameObject)) {
        m_Poly.GenerateFromSprite(sprite, Vector2f(), kSpriteOutlineDetail, kSpriteOutlineAlphaTolerance,
                                  kSpriteOutlineExtrude);
        // A sprite can yield no outline at all. m_Poly is empty by then, so control falls through
        // to the bounds, and each way out below fills it again.
        if (m_Poly.GetPathCount() > 0)
            return;
    }
    const auto* renderer = dynamic_cast<const Renderer*>(gameObject->QueryComponentDerived(ClassIDs::Renderer));
    AABB bounds;
    // The bounds are used only after GetLocalBounds has returned true.
    if (renderer == nullptr || !renderer->GetLocalBounds(bounds)) {
        SetRegularPolygonPath(kResetCorners, m_Poly, 1.0f, 1.0f, 0.0f, 0.0f);
        return;
    }
    // The larger half-size serves both axes, so the pentagon stays regular: extents (2, 0.5) give
    // radius 2.
    float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
    // Written as a negation so that a NaN radius also becomes 1.
    if (!(radius > 0.0f))
        radius = 1.0f;
    SetRegularPolygonPath(kResetCorners, m_Poly, radius, radius, bounds.m_Center.x, bounds.m_Center.y);
}

template <class TransferT>
void PolygonCollider2D::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Poly, "m_Poly");
}

void PolygonCollider2D::TransferWrite(BinaryWriteTransfer& transfer)
{
    PolygonColliderBase2D::TransferWrite(transfer);
    TransferFields(transfer);
}

void PolygonCollider2D::TransferRead(BinaryReadTransfer& transfer)
{
    // The stream is read in sequence, so the base fields have to be consumed before m_Poly.
    PolygonColliderBase2D::TransferRead(transfer);
    TransferFields(transfer);
}

void PolygonCollider2D::TransferTypeTree(TypeTreeTransfer& transfer)
{
    PolygonColliderBase2D::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void DeclarePolygonCollider2DClass()
{
    Object::DeclareBaseClass(ClassIDs::PolygonColliderBase2D);
    Object::AddClassRecord(ClassIDs::PolygonCollider2D, ClassIDs::PolygonColliderBase2D, "PolygonCollider2D",
                           sizeof(PolygonCollider2D), &ProduceObject<PolygonCollider2D>, false,
                           ComponentCallbackTraitsOf<PolygonCollider2D>());
}
