// World-space side of Transform: world values, point and direction
// conversions, world setters, matrices and their cache, deferred setters.
#include <cmath>

#include "Runtime/scene/Transform.h"

namespace {

// Derives world values by walking the parent links from a transform to its root, and turns world
// input into local values through the inverse of the parent's world transform. Plain setters store
// the local value and then call PropagateChangeMask; deferred ones only add bits to the pending
// mask. CalculateLocalToWorldMatrix alone answers from the cached matrix, while the position and
// rotation walks read the local fields directly and so see writes that were not notified yet. Code
// that writes the local scale must call RecomputeScaleType afterwards, since the matrices choose
// their path by that type.
constexpr float kScaleTypeEpsilon = 1e-4f;
constexpr float kInverseScaleEpsilon = 1e-5f;
constexpr float kRotationLengthEpsilon = 1e-5f;
constexpr float kDeferredEpsilon = 1e-5f;
constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kRadiansToDegrees = 57.295776f;
// Chain gathered on the stack by a cache miss.
constexpr int kMaxCachedChain = 31;

// A flattened axis inverts to 0 instead of infinity: 0.5 gives 2, 0 gives 0. NaN fails the
// comparison and gives 0 too.
float InverseOrZero(float factor) { return std::fabs(factor) > kInverseScaleEpsilon ? 1.0f / factor : 0.0f; }

Vector3f InverseScale(const Vector3f& scale)
{
    return {InverseOrZero(scale.x), InverseOrZero(scale.y), InverseOrZero(scale.z)};
}

// Running world type: OR of the scale types with the mirroring bit as parity.
struct WorldTypeAccumulator {
    uint8_t bits = 0;
    uint8_t parity = 0;

    void Add(uint8_t type)
    {
        bits |= type;
        // Two mirrored levels cancel out, so this bit is toggled where the others accumulate.
        parity ^= type & kOddNegativeScaleTransform;
    }
    uint8_t Result() const
    {
        // The OR above may hold a stale mirroring bit, so it is replaced by the parity. A uniform
        // level over a non-uniform one then reports only non-uniform.
        uint8_t type = (bits & ~kOddNegativeScaleTransform) | parity;
        if (type & kNonUniformScaleTransform)
            type &= ~kUniformScaleTransform;
        return type;
    }
};

// The translation sits in the fourth column, rows 0 to 2.
void ClearTranslation(Matrix4x4f& m)
{
    m.Get(0, 3) = 0.0f;
    m.Get(1, 3) = 0.0f;
    m.Get(2, 3) = 0.0f;
}

}  // namespace

Quaternionf NormalizeRotationOrIdentity(const Quaternionf& rotation)
{
    const float length = Magnitude(rotation);
    // Written as a negated test so that a NaN length also ends in the identity; infinity is caught
    // by the second check.
    if (!(length >= kRotationLengthEpsilon) || !std::isfinite(length))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return rotation / length;
}

// ---- Local scale ----

void Transform::RecomputeScaleType()
{
    const Vector3f& s = m_LocalScale;
    // The three factors count as equal when x-y and y-z both differ by less than 1e-4.
    if (std::fabs(s.x - s.y) < kScaleTypeEpsilon && std::fabs(s.y - s.z) < kScaleTypeEpsilon) {
        if (std::fabs(s.x - 1.0f) < kScaleTypeEpsilon)
            m_InternalTransformType = kNoScaleTransform;
        else if (s.x < 0.0f)
            m_InternalTransformType = kNonUniformScaleTransform | kOddNegativeScaleTransform;
        else
            m_InternalTransformType = kUniformScaleTransform;
        return;
    }
    m_InternalTransformType = kNonUniformScaleTransform;
    // An odd number of negative factors gives a negative product: (1, -1, 2) mirrors, (-1, -1, 2)
    // does not.
    if (s.x * s.y * s.z < 0.0f)
        m_InternalTransformType |= kOddNegativeScaleTransform;
}

void Transform::GetLocalMatrix(Matrix4x4f& out) const
{
    // A scale within 1e-4 of one is left out of the matrix entirely, whereas the position walks
    // still multiply by it.
    if (m_InternalTransformType != kNoScaleTransform)
        out.ComposeTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.ComposeTR(m_LocalPosition, m_LocalRotation);
}

// ---- World values ----

Vector3f Transform::GetPosition() const
{
    // The local position is already in the parent's space, so this transform's own rotation and
    // scale play no part. Each ancestor applies scale, rotation, then translation: local x 1 under
    // a parent at x 5 with scale 2 gives 7.
    Vector3f p = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    // Ancestors multiply from the left. Scale is ignored, so a mirroring level does not show in
    // the result.
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent()) {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

uint8_t Transform::GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const
{
    // Gathers the type in the same walk as the pose, from the local types and not from the cached
    // world type.
    WorldTypeAccumulator type;
    type.Add(m_InternalTransformType);
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent()) {
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        type.Add(a->m_InternalTransformType);
    }
    position = p;
    rotation = q;
    return type.Result();
}

Vector3f Transform::GetLocalEulerDegrees() const
{
    // The stored rotation may not have unit length, since the deferred setters keep what they are
    // given; the conversion therefore works on a normalised copy.
    return QuaternionToEulerAngles(NormalizeRotationOrIdentity(m_LocalRotation)) * kRadiansToDegrees;
}

Matrix33f Transform::GetWorldRotationAndScale() const
{
    Matrix33f m;
    // Recurses to the root first, then appends each level's rotation and scale on the way down.
    // Unlike GetRotation, the product keeps the skew that a non-uniform scale causes below a
    // rotated child.
    if (const Transform* parent = GetParent())
        m = parent->GetWorldRotationAndScale();
    else
        m.MakeIdentity();
    Matrix33f local;
    QuaternionToRotationMatrix(m_LocalRotation, local);
    Matrix33f scale;
    scale.MakeScale(m_LocalScale);
    m *= local;
    m *= scale;
    return m;
}

Matrix33f Transform::GetWorldScaleMatrix() const
{
    Matrix33f m;
    // Taking the world rotation off the left leaves scale and skew expressed in this transform's
    // own axes.
    QuaternionToRotationMatrix(Conjugate(GetRotation()), m);
    m *= GetWorldRotationAndScale();
    return m;
}

Vector3f Transform::GetLossyScale() const
{
    // Keeps the diagonal and drops skew. Under a parent scaled (2, 1, 1), an unscaled child turned
    // 90 degrees about z gives (1, 2, 1).
    const Matrix33f m = GetWorldScaleMatrix();
    return {m.Get(0, 0), m.Get(1, 1), m.Get(2, 2)};
}

// ---- Points and directions ----

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    // Unlike GetPosition, the point starts in this transform's own space, so its own scale and
    // rotation apply first.
    Vector3f p = m_LocalPosition + RotateVectorByQuat(m_LocalRotation, Scale(m_LocalScale, point));
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPointToLocal(const Vector3f& point) const
{
    const Transform* parent = GetParent();
    // The parent's inverse runs first, so levels are undone from the root down, each in the order
    // translation, rotation, scale. With position x 5 and scale 2, x 7 becomes 2 and then 1.
    Vector3f p = parent != nullptr ? parent->InverseTransformPointToLocal(point) : point;
    p -= m_LocalPosition;
    // The conjugate equals the inverse only for a unit quaternion.
    p = RotateVectorByQuat(Conjugate(m_LocalRotation), p);
    if (m_InternalTransformType != kNoScaleTransform)
        p = Scale(p, InverseScale(m_LocalScale));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Only the rotation applies: scale and position of the chain have no effect on a direction.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Vector3f Transform::GetPositionForLocalPointAt(const Vector3f& target, const Vector3f& localPoint) const
{
    // Subtracts the point's world offset from the origin. With the origin at x 5, the point at 7
    // and the target at 10, the result is 8.
    return target - TransformPoint(localPoint) + GetPosition();
}

// ---- World setters ----

Quaternionf Transform::ParentLocalRotationFor(const Quaternionf& worldRotation) const
{
    // World rotation is parent times local, so the parent's inverse goes on the left. The result
    // is not normalised here; callers that want a unit rotation do that themselves.
    if (const Transform* parent = GetParent())
        return Conjugate(parent->GetRotation()) * worldRotation;
    return worldRotation;
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    // Only the local field changes: a cached matrix here or below keeps the old position until a
    // notification clears it.
    if (const Transform* parent = GetParent())
        m_LocalPosition = parent->InverseTransformPointToLocal(position);
    else
        m_LocalPosition = position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    PropagateChangeMask(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeRotationOrIdentity(ParentLocalRotationFor(rotation));
    PropagateChangeMask(kRotationChanged);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = ParentLocalRotationFor(rotation);
}

void Transform::SetWorldRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    PropagateChangeMask(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    // A root's world pose is its local pose: the parent is looked up once.
    if (GetParent() == nullptr) {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeRotationOrIdentity(rotation);
    } else {
        SetPositionWithoutNotification(position);
        m_LocalRotation = NormalizeRotationOrIdentity(ParentLocalRotationFor(rotation));
    }
    // One notification carries both bits, so the subtree is notified once for the whole pose.
    PropagateChangeMask(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
}

void Transform::MoveLocalPointTo(const Vector3f& target, const Vector3f& localPoint)
{
    // Rotation and scale stay as they are, so the offset computed for the old position still holds
    // at the new one.
    SetPosition(GetPositionForLocalPointAt(target, localPoint));
}

void Transform::RotateAroundAxis(const Vector3f& worldAxis, float radians)
{
    // The rotation is multiplied on the right below, which turns about a local axis, so the world
    // axis is brought into local space first.
    const Vector3f axis = InverseTransformDirection(worldAxis);
    // Compares the squared length, so an axis shorter than about 0.0032 changes nothing and sends
    // no notification.
    if (SqrMagnitude(axis) <= kInverseScaleEpsilon)
        return;
    const Vector3f unit = Normalize(axis);
    const float s = std::sin(radians * 0.5f);
    const Quaternionf r(unit.x * s, unit.y * s, unit.z * s, std::cos(radians * 0.5f));
    // Normalising keeps rounding from building up in the length over repeated calls.
    m_LocalRotation = Normalize(m_LocalRotation * r);
    PropagateChangeMask(kRotationChanged);
}

void Transform::SetWorldRotationAndScale(const Matrix33f& worldRotationAndScale)
{
    // Unit scale makes the product below contain the ancestors and this rotation alone, so that
    // what remains against the target is the local scale.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix4x4f current;
    current.FromMatrix33(GetWorldRotationAndScale());
    Matrix4x4f inverse;
    if (!Matrix4x4f::InvertGeneral(current, inverse))
        inverse = current;
    Matrix4x4f target;
    target.FromMatrix33(worldRotationAndScale);
    inverse *= target;
    // Keeps the diagonal only and leaves the local rotation untouched. Under a parent of scale 2,
    // a target of scale 6 with matching rotation gives 3.
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    RecomputeScaleType();
}

// ---- Local setters ----

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    PropagateChangeMask(kPositionChanged);
}

void Transform::SetLocalPositionWithMask(const Vector3f& position, uint32_t mask)
{
    m_LocalPosition = position;
    PropagateChangeMask(mask);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeRotationOrIdentity(rotation);
    PropagateChangeMask(kRotationChanged);
}

void Transform::SetLocalEulerDegrees(const Vector3f& degrees)
{
    SetLocalRotation(QuaternionFromEulerRadians(degrees * kDegreesToRadians));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Comes before the notification, so code running during it finds the type in step with the
    // scale.
    RecomputeScaleType();
    PropagateChangeMask(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalRotation = NormalizeRotationOrIdentity(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    RecomputeScaleType();
    PropagateChangeMask(kPositionChanged | kRotationChanged | kScaleChanged);
}

// ---- Deferred setters ----

void Transform::SetLocalPositionIfChanged(const Vector3f& position)
{
    // Compares squares to avoid a root: moves shorter than 1e-5 are dropped. The stored value
    // stays as the reference, so a slow drift is taken once it adds up to that distance.
    if (SqrMagnitude(m_LocalPosition - position) < kDeferredEpsilon * kDeferredEpsilon)
        return;
    m_LocalPosition = position;
    m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationIfChanged(const Quaternionf& rotation)
{
    const Quaternionf difference = m_LocalRotation - rotation;
    const Quaternionf sum = m_LocalRotation + rotation;
    const float threshold = kDeferredEpsilon * kDeferredEpsilon;
    // q and -q describe the same rotation, so a nearly zero sum counts as unchanged just like a
    // nearly zero difference.
    if (Dot(difference, difference) < threshold || Dot(sum, sum) < threshold)
        return;
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
    // Tests the world type kept with the last computed matrix, which includes the ancestors'
    // mirroring; SetLocalRotationDeferred tests this level's own type.
    if (m_CachedTransformType & kOddNegativeScaleTransform)
        m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetLocalScaleIfChanged(const Vector3f& scale)
{
    if (SqrMagnitude(m_LocalScale - scale) < kDeferredEpsilon * kDeferredEpsilon)
        return;
    m_LocalScale = scale;
    m_PendingChangeMask |= kScaleChanged;
    RecomputeScaleType();
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    m_LocalPosition = position;
    // Adds to the mask without comparing values, so bits recorded earlier survive and an equal
    // value still counts as a change.
    m_PendingChangeMask |= kPositionChanged;
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
    if (m_InternalTransformType & kOddNegativeScaleTransform)
        m_PendingChangeMask |= kScaleChanged;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    m_LocalScale = scale;
    m_PendingChangeMask |= kScaleChanged;
    RecomputeScaleType();
}

void Transform::TakeLocalPoseAsPending(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    m_LocalScale = scale;
    // Recorded even where the values are equal, so the next flush treats the whole pose as
    // changed.
    m_PendingChangeMask |= kPositionChanged | kRotationChanged | kScaleChanged;
    RecomputeScaleType();
}

// ---- Matrices ----

uint8_t Transform::CalculateLocalToWorldMatrix(Matrix4x4f& out)
{
    if (m_HasCachedLocalToWorld) {
        out = m_CachedLocalToWorld;
        return m_CachedTransformType;
    }

    Transform* chain[kMaxCachedChain];
    int count = 0;
    Transform* above = this;
    // Collects the transforms without a valid cache, from this one upward, until a cached
    // ancestor, the end of the chain or a full array.
    while (above != nullptr && !above->m_HasCachedLocalToWorld && count < kMaxCachedChain) {
        chain[count++] = above;
        above = above->GetParent();
    }
    // The array is full and the next ancestor has no cache either, so that one is filled first. Of
    // 40 uncached levels, 31 are gathered here and the loop covers the other 9. Afterwards above
    // is either null or cached.
    if (above != nullptr && !above->m_HasCachedLocalToWorld)
        ComputeAncestorMatrixByLoop(above);

    const Transform* level = above;
    // Runs from the topmost entry down because each level multiplies onto the finished cache above
    // it. Every gathered ancestor ends up cached, so siblings asked next can start from there.
    for (int i = count - 1; i >= 0; --i) {
        Transform* t = chain[i];
        Matrix4x4f local;
        t->GetLocalMatrix(local);
        WorldTypeAccumulator type;
        type.Add(t->m_InternalTransformType);
        if (level != nullptr) {
            MultiplyAffineMatrices(level->m_CachedLocalToWorld, local, t->m_CachedLocalToWorld);
            // The level above already holds the combined type of its own ancestors, so adding it
            // once covers the rest of the chain.
            type.Add(level->m_CachedTransformType);
        } else {
            t->m_CachedLocalToWorld = local;
        }
        t->m_CachedTransformType = type.Result();
        t->m_HasCachedLocalToWorld = 1;
        level = t;
    }
    out = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

// Fills the cache of a transform above a chain too deep for the stack array by
// multiplying local matrices upward until a valid cache or the root.
void Transform::ComputeAncestorMatrixByLoop(Transform* ancestor)
{
    Matrix4x4f world;
    ancestor->GetLocalMatrix(world);
    WorldTypeAccumulator type;
    type.Add(ancestor->m_InternalTransformType);
    for (const Transform* a = ancestor->GetParent(); a != nullptr; a = a->GetParent()) {
        if (a->m_HasCachedLocalToWorld) {
            // A cached matrix already includes everything above it, so the walk ends here. The
            // output is also an input, which relies on the multiplication allowing that overlap.
            MultiplyAffineMatrices(a->m_CachedLocalToWorld, world, world);
            type.Add(a->m_CachedTransformType);
            break;
        }
        Matrix4x4f local;
        a->GetLocalMatrix(local);
        MultiplyAffineMatrices(local, world, world);
        type.Add(a->m_InternalTransformType);
    }
    // Fills only the given ancestor; the levels walked above it stay uncached.
    ancestor->m_CachedLocalToWorld = world;
    ancestor->m_CachedTransformType = type.Result();
    ancestor->m_HasCachedLocalToWorld = 1;
}

Matrix4x4f Transform::GetLocalToWorldMatrix()
{
    Matrix4x4f m;
    CalculateLocalToWorldMatrix(m);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f w;
    // The inverse of T·R·S is the inverse scale times the inverse of T·R, so the scale is
    // multiplied on from the left.
    w.ComposeInverseTR(m_LocalPosition, m_LocalRotation);
    if (m_InternalTransformType != kNoScaleTransform) {
        Matrix4x4f inverseScale;
        inverseScale.MakeScale(InverseScale(m_LocalScale));
        MultiplyAffineMatrices(inverseScale, w, w);
    }
    if (const Transform* parent = GetParent())
        MultiplyAffineMatrices(w, parent->GetWorldToLocalMatrix(), w);
    return w;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    // The axes come out unscaled, but the position still includes the effect of the ancestors'
    // scales.
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.ComposeTR(position, rotation);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    // The exact counterpart of GetLocalToWorldMatrixNoScale, composed from the same pose.
    m.ComposeInverseTR(position, rotation);
    return m;
}

uint8_t Transform::SplitLocalToWorldMatrix(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale) const
{
    GetLocalMatrix(matrix);
    WorldTypeAccumulator type;
    type.Add(m_InternalTransformType);
    // Multiplying the x factors alone is enough because the product is used only when no level is
    // non-uniform: 2 above 3 gives 6.
    float scaleProduct = m_LocalScale.x;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent()) {
        Matrix4x4f local;
        a->GetLocalMatrix(local);
        MultiplyAffineMatrices(local, matrix, matrix);
        type.Add(a->m_InternalTransformType);
        scaleProduct *= a->m_LocalScale.x;
    }
    const uint8_t result = type.Result();
    if (!(result & kNonUniformScaleTransform)) {
        // With a uniform scale the matrix keeps it, and uniformScale merely reports the factor.
        scaleMatrix.MakeIdentity();
        uniformScale = scaleProduct;
        return result;
    }
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    // The copy is needed because matrix is overwritten with the unscaled pose before the product
    // uses the full one.
    const Matrix4x4f full = matrix;
    matrix.ComposeTR(position, rotation);
    scaleMatrix.ComposeInverseTR(position, rotation);
    // Inverse pose times full matrix, so that matrix times scaleMatrix gives the full matrix back,
    // skew included.
    scaleMatrix *= full;
    // Both factors share the same position, so what stands here is only rounding residue.
    ClearTranslation(scaleMatrix);
    uniformScale = 1.0f;
    return result;
}

Matrix4x4f Transform::GetWorldScaleMatrix4()
{
    Matrix4x4f world;
    const uint8_t type = CalculateLocalToWorldMatrix(world);
    Matrix4x4f result;
    // Without a scale bit the answer is exactly the identity, free of the rounding that the
    // product below would bring.
    if (!(type & (kUniformScaleTransform | kNonUniformScaleTransform)))
        return result.MakeIdentity();
    Vector3f position;
    Quaternionf rotation;
    // The pose is walked afresh while world may come from the cache, so the two agree only once
    // changes have been notified.
    GetPositionAndRotation(position, rotation);
    result.ComposeInverseTR(position, rotation);
    result *= world;
    ClearTranslation(result);
    return result;
}
