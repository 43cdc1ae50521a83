/*
 * Checks how a transform's local position, rotation and scale combine along its parent chain into
 * world matrices, points, directions and type codes. The tests pose a small hierarchy through the
 * local setters and then compare independent routes to one answer, such as a world matrix against
 * a product of local matrices, or a setter against its matching getter. Each test starts the scene
 * runtime before it makes a transform, since the helpers create real scene objects. Comparisons
 * are approximate where floats pass through several operations, and exact where a setter must
 * store a fixed value or leave one alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/scene/GameObjectTestSupport.h"

namespace {

Transform* MakeTransform(const char* name = "t")
{
    return MakeGameObject(name, false)->GetTransform();
}

// Compares per component with an absolute tolerance. Callers raise eps to 1e-3 where rounding adds
// up, as in a matrix inverse or a chain of 40 transforms.
void ExpectSpaceNear(const Vector3f& a, const Vector3f& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectFiniteUnitRotation(const Quaternionf& q)
{
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    EXPECT_NEAR(Magnitude(q), 1.0f, 1e-5f);
}

// Rebuilds the matrix from the local getters alone, without the parent, so it can serve as an
// independent reference for CalculateLocalToWorldMatrix.
Matrix4x4f LocalMatrix(const Transform* t)
{
    Matrix4x4f m;
    return m.ComposeTRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale());
}

// A parent rotated, scaled (non-uniformly) and moved, with a child below it.
struct PosedPair {
    Transform* parent = MakeTransform("parent");
    Transform* child = MakeTransform("child");
    PosedPair()
    {
        // The link comes first and the poses after it. SetLocalTRS replaces all three local parts,
        // so the pair ends with exactly the local values given below.
        child->SetParent(parent, SetParentMode::KeepLocal);
        parent->SetLocalTRS({1.0f, -2.0f, 3.0f}, QuaternionFromEulerRadians({0.3f, 1.1f, -0.4f}), {2.0f, 0.5f, 1.5f});
        child->SetLocalTRS({0.5f, 4.0f, -1.0f}, QuaternionFromEulerRadians({-0.7f, 0.2f, 0.9f}), {1.0f, 3.0f, 1.0f});
    }
};

}  // namespace

TEST(TransformSpace, ScaleTypesAndWorldTypes)
{
    StartSceneRuntime();
    // childInternal is the code for the child's own scale, worldType the code once the parent is
    // combined with it. In the table 0 goes with unit scale, 1 with uniform and 2 with
    // non-uniform, and 4 is added for an odd number of negative axes. Equal negative axes still
    // count as non-uniform, so (-1, -1, -1) gives 2 + 4 = 6.
    struct Case {
        Vector3f parentScale;
        Vector3f childScale;
        uint8_t childInternal;
        uint8_t worldType;
    };
    // The first row is 5e-5 away from one and still counts as unit scale.
    const Case cases[] = {
        {{1, 1, 1}, {1.00005f, 1, 1}, 0, 0},
        {{1, 1, 1}, {2, 2, 2}, 1, 1},
        {{1, 3, 1}, {2, 2, 2}, 1, 2},     // uniform under non-uniform: 0x01 cleared
        {{1, 1, 1}, {-1, -1, -1}, 6, 6},  // mirrored
        {{-1, -1, -1}, {-1, 1, 1}, 6, 2}, // two mirrorings cancel
        {{1, 1, 1}, {1, 2, -1}, 6, 6},
        {{1, 1, 1}, {1, -2, -1}, 2, 2},
    };
    for (const Case& c : cases) {
        Transform* parent = MakeTransform();
        Transform* child = MakeTransform();
        child->SetParent(parent, SetParentMode::KeepLocal);
        parent->SetLocalScale(c.parentScale);
        child->SetLocalScale(c.childScale);
        EXPECT_EQ(child->GetInternalTransformType(), c.childInternal);
        Matrix4x4f m;
        EXPECT_EQ(child->CalculateLocalToWorldMatrix(m), c.worldType);
        Vector3f p;
        Quaternionf q;
        // The position and rotation query has to report the same type code as the matrix query
        // above.
        EXPECT_EQ(child->GetPositionRotationAndType(p, q), c.worldType);
    }
}

TEST(TransformSpace, DeepChainMatrixEqualsProductOfLocalMatrices)
{
    StartSceneRuntime();
    std::vector<Transform*> chain;
    Transform* parent = nullptr;
    for (int i = 0; i < 40; ++i) {
        Transform* t = MakeTransform();
        if (parent != nullptr)
            t->SetParent(parent, SetParentMode::KeepLocal);
        // Scales stay between 0.999 and 1.002, so 40 levels multiply to a scale near one instead
        // of growing or vanishing.
        t->SetLocalTRS({0.1f * i, 0.2f, -0.05f * i}, QuaternionFromEulerRadians({0.01f * i, 0.02f, -0.03f}),
                       {1.0f + 0.001f * (i % 3), 1.0f, 1.0f - 0.001f * (i % 2)});
        chain.push_back(t);
        parent = t;
    }
    auto expectMatchesProduct = [&] {
        Matrix4x4f product;
        product.MakeIdentity();
        // Runs from the root down and multiplies on the right, so a point passes through the
        // leaf's matrix first and the root's last.
        for (Transform* t : chain)
            product *= LocalMatrix(t);
        Matrix4x4f cached;
        chain.back()->CalculateLocalToWorldMatrix(cached);
        EXPECT_TRUE(Matrix4x4f::CompareApproximately(cached, product, 1e-3f));
        ExpectSpaceNear(cached.GetPosition(), chain.back()->GetPosition(), 1e-3f);
        EXPECT_TRUE(Matrix4x4f::CompareApproximately(chain.back()->GetLocalToWorldMatrix(), product, 1e-3f));
    };
    expectMatchesProduct();  // cold: a chain deeper than the stack array
    // Index 5 has 34 transforms below it and the matrix is read at the last one, so the change
    // must carry through all of them.
    chain[5]->SetLocalPosition({3.0f, 1.0f, 2.0f});
    expectMatchesProduct();  // the notification invalidated the descendants
    chain[0]->SetLocalScale({2.0f, 1.0f, 0.5f});
    expectMatchesProduct();
}

TEST(TransformSpace, PointsDirectionsAndMatricesAgree)
{
    StartSceneRuntime();
    PosedPair pair;
    const Vector3f local(0.3f, -1.2f, 2.5f);
    const Matrix4x4f l2w = pair.child->GetLocalToWorldMatrix();
    const Vector3f world = pair.child->TransformPoint(local);
    ExpectSpaceNear(world, l2w.MultiplyPoint3(local));
    ExpectSpaceNear(pair.child->InverseTransformPointToLocal(world), local);
    ExpectSpaceNear(pair.child->GetWorldToLocalMatrix().MultiplyPoint3(world), local, 1e-3f);
    const Vector3f direction(0.0f, 0.0f, 1.0f);
    ExpectSpaceNear(pair.child->InverseTransformDirection(pair.child->TransformDirection(direction)), direction);
    // Dropping scale concerns the axes only. The child's world position still depends on the
    // parent's scale, and the translation has to match it.
    ExpectSpaceNear(pair.child->GetLocalToWorldMatrixNoScale().GetPosition(), pair.child->GetPosition());
}

TEST(TransformSpace, WorldSettersRoundTrip)
{
    StartSceneRuntime();
    PosedPair pair;
    const Vector3f target(5.0f, -3.0f, 7.0f);
    const Quaternionf rotation = QuaternionFromEulerRadians({0.5f, -0.25f, 1.0f});
    // The parent is rotated and unevenly scaled, so the world target has to be converted into
    // local values before it is stored.
    pair.child->SetPositionAndRotation(target, rotation);
    ExpectSpaceNear(pair.child->GetPosition(), target);
    // q and -q describe the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::fabs(Dot(pair.child->GetRotation(), rotation)), 1.0f, 1e-5f);

    // Moves the child so that its local point (1, 0, 0), not its origin, lands on target.
    pair.child->MoveLocalPointTo(target, {1.0f, 0.0f, 0.0f});
    ExpectSpaceNear(pair.child->TransformPoint({1.0f, 0.0f, 0.0f}), target);
}

TEST(TransformSpace, InverseOfZeroScaleGivesZero)
{
    StartSceneRuntime();
    Transform* t = MakeTransform();
    t->SetLocalScale({0.0f, 2.0f, 1.0f});
    // With no offset or rotation the inverse is a division per axis: 4 / 2 = 2 and 5 / 1 = 5. For
    // x, 3 / 0 would be infinite, and the expected result is 0 instead.
    const Vector3f local = t->InverseTransformPointToLocal({3.0f, 4.0f, 5.0f});
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_FLOAT_EQ(local.y, 2.0f);
    EXPECT_FLOAT_EQ(local.z, 5.0f);
    const Matrix4x4f w2l = t->GetWorldToLocalMatrix();
    EXPECT_TRUE(std::isfinite(w2l.Get(0, 0)));
}

TEST(TransformSpace, ZeroLengthRotationBecomesIdentity)
{
    StartSceneRuntime();
    PosedPair pair;
    // A zero quaternion has no length to divide by, so normalising it plainly would give NaN. The
    // normalising setters fall back to identity.
    const Quaternionf zero(0.0f, 0.0f, 0.0f, 0.0f);
    pair.child->SetLocalRotation(zero);
    EXPECT_EQ(pair.child->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    pair.child->SetLocalRotation({NAN, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(pair.child->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    // The parent is rotated, so the identity expected here is the child's local rotation, not its
    // world rotation.
    pair.child->SetRotation(zero);
    EXPECT_EQ(pair.child->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    pair.child->SetLocalTRS({}, zero, {1, 1, 1});
    ExpectFiniteUnitRotation(pair.child->GetLocalRotation());
    pair.child->SetWorldRotation(zero);  // not normalised: the raw product
    EXPECT_EQ(Magnitude(pair.child->GetLocalRotation()), 0.0f);
}

TEST(TransformSpace, DeferredSettersIgnoreTinyAndSignFlippedChanges)
{
    StartSceneRuntime();
    PosedPair pair;
    Matrix4x4f before;
    pair.child->CalculateLocalToWorldMatrix(before);
    const Quaternionf q = pair.child->GetLocalRotation();
    // -q is the same rotation with all signs flipped, and 1e-6 is too small a move to count, so
    // neither call may set a pending bit. The exact comparison also shows that q keeps its signs.
    pair.child->SetLocalRotationIfChanged(-q);
    pair.child->SetLocalPositionIfChanged(pair.child->GetLocalPosition() + Vector3f(1e-6f, 0.0f, 0.0f));
    EXPECT_EQ(pair.child->GetLocalRotation(), q);
    EXPECT_EQ(pair.child->GetPendingChangeMask(), 0u);

    pair.child->SetLocalScaleIfChanged({1.0f, 1.0f, 1.0f});
    pair.child->SetLocalPositionIfChanged({9.0f, 0.0f, 0.0f});
    EXPECT_EQ(pair.child->GetPendingChangeMask(), uint32_t(kScaleChanged | kPositionChanged));
    // The scale went from (1, 3, 1) to (1, 1, 1), and the type code is already 0 while the change
    // is still pending.
    EXPECT_EQ(pair.child->GetInternalTransformType(), 0);
    // The flush is called on the parent, yet it has to clear the child's mask too.
    pair.parent->FlushPendingChanges();
    EXPECT_EQ(pair.child->GetPendingChangeMask(), 0u);
    Matrix4x4f after;
    pair.child->CalculateLocalToWorldMatrix(after);
    ExpectSpaceNear(after.GetPosition(), pair.child->GetPosition());
}

TEST(TransformSpace, RotateAroundAxis)
{
    StartSceneRuntime();
    Transform* t = MakeTransform();
    t->SetLocalPosition({1.0f, 2.0f, 3.0f});
    // A zero axis gives no direction to turn around, so the rotation stays identity.
    t->RotateAroundAxis({0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(t->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    // The axis has length 2 and must be normalised for the angle to come out as a quarter turn,
    // which takes +x to -z.
    t->RotateAroundAxis({0.0f, 2.0f, 0.0f}, 3.14159265f * 0.5f);
    ExpectSpaceNear(t->TransformDirection({1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, -1.0f});
    ExpectSpaceNear(t->GetPosition(), {1.0f, 2.0f, 3.0f});
}

TEST(TransformSpace, LossyScaleAndSplitMatrix)
{
    StartSceneRuntime();
    Transform* parent = MakeTransform();
    Transform* child = MakeTransform();
    child->SetParent(parent, SetParentMode::KeepLocal);
    parent->SetLocalScale({2.0f, 3.0f, 4.0f});
    child->SetLocalScale({0.5f, 1.0f, 2.0f});
    // Without rotation the scales multiply per axis: 2 * 0.5 = 1, 3 * 1 = 3, 4 * 2 = 8.
    ExpectSpaceNear(child->GetLossyScale(), {1.0f, 3.0f, 8.0f});

    Matrix4x4f matrix, scaleMatrix;
    float uniform = 0.0f;
    // Non-uniform scale goes into scaleMatrix and uniform reports 1. Multiplying matrix by
    // scaleMatrix, in that order, gives back the full matrix.
    EXPECT_EQ(child->SplitLocalToWorldMatrix(matrix, scaleMatrix, uniform), kNonUniformScaleTransform);
    EXPECT_EQ(uniform, 1.0f);
    Matrix4x4f recombined = matrix;
    recombined *= scaleMatrix;
    EXPECT_TRUE(Matrix4x4f::CompareApproximately(recombined, child->GetLocalToWorldMatrix(), 1e-4f));

    child->SetLocalScale({1.0f, 1.0f, 1.0f});
    parent->SetLocalScale({2.0f, 2.0f, 2.0f});
    // Uniform scale comes back as the factor 2 in uniform. The same matrices are passed again, so
    // scaleMatrix must be overwritten with identity and not keep the earlier scale.
    EXPECT_EQ(child->SplitLocalToWorldMatrix(matrix, scaleMatrix, uniform), kUniformScaleTransform);
    EXPECT_EQ(uniform, 2.0f);
    EXPECT_TRUE(scaleMatrix.IsIdentity(1e-6f));
}

TEST(TransformSpace, EulerDegreesRoundTrip)
{
    StartSceneRuntime();
    Transform* t = MakeTransform();
    t->SetLocalEulerDegrees({30.0f, 60.0f, 10.0f});
    ExpectSpaceNear(t->GetLocalEulerDegrees(), {30.0f, 60.0f, 10.0f}, 1e-3f);
}
