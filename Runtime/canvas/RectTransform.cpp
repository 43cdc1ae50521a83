/*
 * Keeps the local position and cached rectangle of a UI transform in step with its layout values,
 * in both directions. The setters store a value and run UpdateRectTransform, which derives the
 * rectangle from the parent's and goes down to the children only where a rectangle changed. A
 * position set from outside comes back as a message and is turned into an anchored position. The
 * change mask tells the two apart, so layout does not answer its own moves. Reading only stores
 * values, and awake lays them out. A parent change is bracketed by WillChangeParent and
 * DidChangeParent, in that order.
 */
#include "Runtime/canvas/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/core/math/AABB.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ClassFieldRenames.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/SpriteRenderer.h"

namespace {

// Deactivate's mode for a component destroyed while its game object stays.
constexpr int32_t kDestroyingThisComponent = 2;
// Position set by a rect transform's own layout.
constexpr uint32_t kLayoutPositionChange = kPositionChanged | kRefreshed;  // 0x41
constexpr uint32_t kNotPlainPositionBits = kPositionChanged | kRefreshed | kSiblingOrderChanged;  // 0xC1

bool AreFloatsApproximatelyEqual(float a, float b)
{
    // The fixed 8e-5 rules up to a magnitude of 80, the relative part above it. So 0.5 and 0.50005
    // count as equal, and at 1000 the tolerance is 0.001.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8e-5f);
    return std::fabs(b - a) < tolerance;
}

RectTransform* RectTransformOrNull(Transform* transform)
{
    // The class id is compared exactly, which is what makes the static cast below valid.
    if (transform == nullptr || transform->GetClassID() != ClassIDs::RectTransform)
        return nullptr;
    return static_cast<RectTransform*>(transform);
}

void HandleRectTransformChanged(Object* receiver, int32_t, MessagePayload& payload)
{
    // The cast holds because the handler is registered for the RectTransform class id only; the
    // integer payload is the change mask.
    static_cast<RectTransform*>(receiver)->OnTransformChanged(static_cast<uint32_t>(payload.value.intValue));
}

}  // namespace

bool AreLayoutValuesEqual(const Vector2f& a, const Vector2f& b)
{
    return AreFloatsApproximatelyEqual(a.x, b.x) && AreFloatsApproximatelyEqual(a.y, b.y);
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode)
{
    // Without this the transform's own moves would not be reported, and the anchored position
    // would fall behind the local position.
    SetSendsTransformChanged(true);
}

ClassID RectTransform::GetClassID() const { return ClassIDs::RectTransform; }

// ---- Lifecycle ----

void RectTransform::OnAwake(int32_t mode)
{
    // The base goes first, as the layout reads the parent and the local position that it sets up.
    Transform::OnAwake(mode);
    UpdateRectTransform();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Transform::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    // No layout runs here; the empty rect makes the next GetRect compute it from the values above.
    m_CachedRect = Rectf();
}

void RectTransform::ClearNonFiniteLayoutValues()
{
    for (Vector2f* value : {&m_AnchorMin, &m_AnchorMax, &m_AnchoredPosition, &m_SizeDelta, &m_Pivot})
        for (int i = 0; i < 2; ++i)
            if (!std::isfinite((*value)[i]))
                (*value)[i] = 0.0f;
}

// The mask is ignored on purpose of the layout: the message must keep coming even if no other
// component on the game object listens for it.
void RectTransform::OnMessageMaskChanged(uint32_t) { SetSendsTransformChanged(true); }

void RectTransform::Deactivate(int32_t mode)
{
    if (mode == kDestroyingThisComponent) {
        MessagePayload none;
        SendMessageInHierarchy(kOnRectTransformRemoved, none);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::ResetWithContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* component = gameObject != nullptr ? gameObject->QueryComponentExact(ClassIDs::SpriteRenderer) : nullptr;
    if (component == nullptr)
        return;
    const Sprite* sprite = static_cast<SpriteRenderer*>(component)->GetSprite();
    if (sprite == nullptr) {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const float pixelsToUnits = sprite->GetPixelsToUnits();
    // Pixels become units: a 200 x 100 sprite at 100 pixels per unit gives a size of 2 x 1.
    const Vector2f size(sprite->GetRect().width / pixelsToUnits, sprite->GetRect().height / pixelsToUnits);
    SetSizeDelta(size);
    // Guards the divisions below; a sprite without area keeps the present pivot.
    if (size.x != 0.0f && size.y != 0.0f) {
        const AABB bounds = sprite->GetBounds();
        const Vector3f min = bounds.m_Center - bounds.m_Extent;
        // The pivot is the place of the sprite's origin within its bounds, as a fraction of the
        // size. With size 2 x 1 and a lower corner at (-0.5, -0.5) it becomes (0.25, 0.5).
        SetPivot(Vector2f(-min.x / size.x, -min.y / size.y));
    }
}

// ---- Serialized form ----

template <class TransferT>
void RectTransform::TransferFields(TransferT& transfer)
{
    // Writing, reading and the type tree all go through this one list, so a change of order or
    // name here changes the three together and with them the stored format.
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kMetaVectorValue);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kMetaVectorValue);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kMetaVectorValue);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kMetaVectorValue);
    transfer.Transfer(m_Pivot, "m_Pivot", kMetaVectorValue);
}

void RectTransform::TransferWrite(BinaryWriteTransfer& transfer)
{
    Transform::TransferWrite(transfer);
    TransferFields(transfer);
}

// The read values take effect at the awake's layout; the cached rect is
// cleared so that it is computed from them. A damaged file's non-finite
// values would spread to every position below: they read as 0.
void RectTransform::TransferRead(BinaryReadTransfer& transfer)
{
    Transform::TransferRead(transfer);
    TransferFields(transfer);
    ClearNonFiniteLayoutValues();
    m_CachedRect = Rectf();
}

void RectTransform::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transform::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// ---- Layout values ----

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    // Besides saving a layout, this drops the tiny differences that rounding leaves when
    // OnTransformChanged converts a position back.
    if (AreLayoutValuesEqual(field, value))
        return;
    field = value;
    UpdateRectTransform();
}

void RectTransform::SetAnchorMin(const Vector2f& value) { SetLayoutValue(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value) { SetLayoutValue(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value) { SetLayoutValue(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value) { SetLayoutValue(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value) { SetLayoutValue(m_Pivot, value); }

// ---- Layout ----

Rectf RectTransform::GetRect()
{
    // An all-zero rect doubles as the mark for not computed. A rectangle that really is all zero
    // is therefore computed again on each call, with the same result.
    if (m_CachedRect == Rectf())
        UpdateRect();
    return m_CachedRect;
}

Rectf RectTransform::CalculateParentSpaceRect()
{
    RectTransform* parent = RectTransformOrNull(GetParent());
    const Rectf p = parent != nullptr ? parent->GetRect() : Rectf();
    // The two anchors are points in the parent's rect, given as fractions of it. Example: parent
    // (-100, -50, 200, 100), anchors (0, 0) and (1, 0), anchored position (0, 10), size delta
    // (-20, 30), pivot (0.5, 0.5). The anchor points are (-100, -50) and (100, -50), and the
    // result is x -90, y -55, width 180, height 30.
    const Vector2f a0(p.x + p.width * m_AnchorMin.x, p.y + p.height * m_AnchorMin.y);
    const Vector2f a1(p.x + p.width * m_AnchorMax.x, p.y + p.height * m_AnchorMax.y);
    return Rectf(a0.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 a0.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, (a1.x - a0.x) + m_SizeDelta.x,
                 (a1.y - a0.y) + m_SizeDelta.y);
}

Vector2f RectTransform::PivotPositionOf(const Rectf& r) const
{
    return Vector2f(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y);
}

uint32_t RectTransform::UpdateRect()
{
    const Rectf r = CalculateParentSpaceRect();
    const Vector2f pivot = PivotPositionOf(r);
    // Layout works in x and y only; the z set by others is kept.
    const Vector3f desired(pivot.x, pivot.y, GetLocalPosition().z);
    uint32_t changes = 0;
    if (!(GetLocalPosition() == desired)) {
        // The mask carries the refreshed bit, by which OnTransformChanged recognises the layout's
        // own move and ignores it. With a plain position bit the move would be fed back into the
        // anchored position.
        SetLocalPositionWithMask(desired, kLayoutPositionChange);
        changes |= kLocalPositionChanged;
    }
    // Stored relative to the pivot, which is this transform's origin. Moving the element alone
    // thus leaves the rect as it was, apart from rounding, and its children need no new layout.
    const Rectf own(r.x - desired.x, r.y - desired.y, r.width, r.height);
    if (!(own == m_CachedRect)) {
        m_CachedRect = own;
        SetHasChanged(true);
        changes |= kRectChanged;
    }
    return changes;
}

void RectTransform::UpdateRectTransform()
{
    // Children are laid out from this rect alone, so a mere move of this transform ends here; they
    // follow it through the hierarchy.
    if ((UpdateRect() & kRectChanged) == 0)
        return;
    UpdateChildren();
    SendDimensionsChanged();
}

// Children that are plain transforms are skipped with their subtrees; only
// children that name this transform as their parent are followed.
void RectTransform::UpdateChildren()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        RectTransform* child = RectTransformOrNull(ChildAt(i));
        if (child == nullptr || child->GetParent() != this)
            continue;
        // The descent stops at a child that kept its rect, for example one with both anchors at
        // the same point, which a resized parent moves but does not resize.
        if ((child->UpdateRect() & kRectChanged) == 0)
            continue;
        child->UpdateChildren();
        child->SendDimensionsChanged();
    }
}

void RectTransform::SendDimensionsChanged()
{
    if (GameObject* gameObject = GetGameObjectPtr()) {
        MessagePayload none;
        gameObject->SendInternalMessage(kOnRectTransformDimensionsChange, none);
    }
}

void RectTransform::OnTransformChanged(uint32_t mask)
{
    // Tested first, since the same mask may carry position bits: under a new parent the stored
    // layout values decide the position, not the other way round.
    if (mask & kParentChanged) {
        UpdateRectTransform();
        return;
    }
    if ((mask & kNotPlainPositionBits) != kPositionChanged)
        return;
    // This is where the layout would put the pivot, and its distance to the actual position is
    // what the anchored position must take up. If the layout gives x 40 at an anchored x of 10 and
    // the position was set to 55, the new value is 55 + 10 - 40 = 25, which lays out to 55 again.
    const Vector2f pivot = PivotPositionOf(CalculateParentSpaceRect());
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(
        Vector2f(local.x + m_AnchoredPosition.x - pivot.x, local.y + m_AnchoredPosition.y - pivot.y));
}

// ---- Re-parenting ----

void RectTransform::WillChangeParent()
{
    // Must run while the old parent is still in place, as both values depend on it.
    m_RectBeforeReparent = GetRect();
    m_WorldPositionBeforeReparent = GetPosition();
}

// With the world values kept, the size delta takes up the difference of the
// new parent's anchors so that the rect keeps its size, and the anchored
// position the difference of the world position.
void RectTransform::DidChangeParent(bool keepWorld)
{
    // The layout values then keep their numbers and describe a place in the new parent's rect.
    if (!keepWorld)
        return;
    UpdateRect();
    // Example: anchors 0 to 1 and a size delta of -100 gave width 100 in a parent 200 wide. In one
    // 300 wide the first UpdateRect gives 200, so the delta becomes -100 + 100 - 200 = -200 and
    // the width is 100 again. The second UpdateRect applies this, so that the position read next
    // belongs to the restored size.
    m_SizeDelta.x += m_RectBeforeReparent.width - m_CachedRect.width;
    m_SizeDelta.y += m_RectBeforeReparent.height - m_CachedRect.height;
    UpdateRect();

    const Vector3f moved = m_WorldPositionBeforeReparent - GetPosition();
    const Transform* space = GetParent() != nullptr ? GetParent() : this;
    // Converted as a direction, without translation, because a difference of two positions is
    // wanted in the space the anchored position is measured in.
    const Vector3f local = space->GetWorldToLocalMatrix().MultiplyVector3(moved);
    m_AnchoredPosition.x += local.x;
    m_AnchoredPosition.y += local.y;
    UpdateRectTransform();
}

// ---- Script side ----

void RectTransform::SendReapplyDrivenProperties()
{
    // Awake and Deactivate both come here, possibly while there is no script side; then the call
    // is skipped silently.
    if (FindScriptingManager() == nullptr)
        return;
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (common == nullptr || common->rectTransformSendReapplyDrivenProperties == nullptr)
        return;
    void* args[] = {ObjectToScriptWrapper(this)};
    ScriptObject* exception = nullptr;
    // The method is static on the script side: no instance is passed and the transform's wrapper
    // is its argument. An exception is logged against this object and does not reach the caller.
    ScriptApi::RuntimeInvoke(common->rectTransformSendReapplyDrivenProperties, nullptr, args, &exception);
    if (exception != nullptr)
        LogScriptException(exception, GetInstanceID());
}

// ---- Class registration ----

void DeclareRectTransformClass()
{
    // The base is declared before the record that names it.
    Object::DeclareBaseClass(ClassIDs::Transform);
    Object::AddClassRecord(ClassIDs::RectTransform, ClassIDs::Transform, "RectTransform", sizeof(RectTransform),
                           &ProduceObject<RectTransform>, false, ComponentCallbackTraitsOf<RectTransform>());
}

void InitializeRectTransformClass()
{
    class_field_renames::RegisterRectTransform();
    // The payload kind must stay an integer, because the handler reads intValue as the change
    // mask.
    RegisterMessageHandler(ClassIDs::RectTransform, kOnTransformChanged, &HandleRectTransformChanged, kPayloadInt);
}
