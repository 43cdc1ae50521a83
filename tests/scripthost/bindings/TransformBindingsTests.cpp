// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Transform.h"
#include "scene/GameObjectTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::Quaternion;
using OrvaneEngine::Vector3;
using ScriptTransform = OrvaneEngine::Transform;

// Used both as a distance between vectors and as a margin on a quaternion dot product, so it means
// something different in each helper.
constexpr float kTransformTolerance = 1e-4f;

Vector3f EngineValue(const Vector3& v) { return {v.x, v.y, v.z}; }
Quaternionf EngineValue(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

::testing::AssertionResult NearTransform(const Vector3f& actual, const Vector3f& expected)
{
    // Measures the length of the difference, so small errors on several axes add up instead of
    // being judged one by one.
    if (Magnitude(actual - expected) <= kTransformTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Rotations that turn vectors alike (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // sign is dropped so that q and -q match. A margin of 1e-4 lets through rotations up to about
    // 1.6 degrees apart, so this check is much looser than the vector one.
    if (std::fabs(std::fabs(Dot(actual, expected)) - 1.0f) <= kTransformTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", "
                                         << actual.w << ") != (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ", " << expected.w << ")";
}

Quaternionf AboutY(float degrees)
{
    // The factor is pi / 180, so AboutY(90) passes about 1.5708 radians.
    return QuaternionFromEulerRadians(Vector3f(0.0f, degrees * 0.017453292f, 0.0f));
}

// Scripts see engine transforms through their wrappers, which call the
// engine's registered functions.
class TransformBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
    }

    // A game object's transform, placed in its parent with the local pose.
    Transform* Make(const char* name, Transform* parent = nullptr, Vector3f position = {},
                    Quaternionf rotation = {}, Vector3f scale = {1.0f, 1.0f, 1.0f})
    {
        Transform* transform = MakeGameObject(name, false)->GetTransform();
        // The pose is written after parenting, so the arguments are the final local pose whatever
        // the parent's own pose is.
        if (parent != nullptr)
            transform->SetParent(parent, SetParentMode::KeepLocal);
        transform->SetLocalTRS(position, rotation, scale);
        return transform;
    }

    // Gives the script object for an engine transform. Tests compare these pointers directly,
    // which relies on one transform yielding the same wrapper every time.
    static ScriptTransform* Script(Transform* transform)
    {
        return static_cast<ScriptTransform*>(ObjectToScriptWrapper(transform));
    }
};

}  // namespace

TEST_F(TransformBindings, PoseAndSpaceConversionsAgreeWithTheEngine)
{
    // The child's offset (0, 0, 1) is doubled by the parent's scale, turned by 90 degrees about Y
    // into (2, 0, 0) and added to (1, 2, 3), which puts the child at (3, 2, 3) in the world. Its
    // world scale is (2, 6, 2).
    Transform* parent = Make("parent", nullptr, {1, 2, 3}, AboutY(90), {2, 2, 2});
    Transform* child = Make("child", parent, {0, 0, 1}, AboutY(30), {1, 3, 1});
    ScriptTransform* script = Script(child);

    EXPECT_TRUE(NearTransform(EngineValue(script->get_position()), child->GetPosition()));
    EXPECT_TRUE(NearTransform(EngineValue(script->get_localPosition()), {0, 0, 1}));
    EXPECT_TRUE(NearTransform(EngineValue(script->get_localScale()), {1, 3, 1}));
    EXPECT_TRUE(NearTransform(EngineValue(script->get_lossyScale()), child->GetLossyScale()));
    EXPECT_TRUE(NearTransform(EngineValue(script->get_localEulerAngles()), {0, 30, 0}));
    // Both turns are about Y, so they simply add: 90 + 30 = 120 degrees.
    EXPECT_TRUE(SameRotation(EngineValue(script->get_rotation()), AboutY(120)));
    EXPECT_TRUE(SameRotation(EngineValue(script->get_localRotation()), AboutY(30)));
    const Vector3 v(0.5f, -1.0f, 2.0f);
    EXPECT_TRUE(NearTransform(EngineValue(script->TransformPoint(v)), child->TransformPoint(EngineValue(v))));
    EXPECT_TRUE(NearTransform(EngineValue(script->InverseTransformPoint(v)), child->InverseTransformPointToLocal(EngineValue(v))));
    EXPECT_TRUE(NearTransform(EngineValue(script->TransformDirection(v)), child->TransformDirection(EngineValue(v))));
    EXPECT_TRUE(NearTransform(EngineValue(script->InverseTransformDirection(v)), child->InverseTransformDirection(EngineValue(v))));
    // Matrices come out whole, column by column.
    const OrvaneEngine::Matrix4x4 toWorld = script->get_localToWorldMatrix();
    const Vector3f p = child->TransformPoint(EngineValue(v));
    // Multiplies the matrix by (v, 1) by hand, with the translation in m03, m13 and m23. If rows
    // and columns were swapped on the way to the script, the result would no longer match
    // TransformPoint.
    EXPECT_TRUE(NearTransform({toWorld.m00 * v.x + toWorld.m01 * v.y + toWorld.m02 * v.z + toWorld.m03,
                      toWorld.m10 * v.x + toWorld.m11 * v.y + toWorld.m12 * v.z + toWorld.m13,
                      toWorld.m20 * v.x + toWorld.m21 * v.y + toWorld.m22 * v.z + toWorld.m23},
                     p));
    const OrvaneEngine::Matrix4x4 toLocal = script->get_worldToLocalMatrix();
    // Takes the world point p back through the other matrix, which must return the original v.
    // This ties the two matrices together as inverses.
    EXPECT_TRUE(NearTransform({toLocal.m00 * p.x + toLocal.m01 * p.y + toLocal.m02 * p.z + toLocal.m03,
                      toLocal.m10 * p.x + toLocal.m11 * p.y + toLocal.m12 * p.z + toLocal.m13,
                      toLocal.m20 * p.x + toLocal.m21 * p.y + toLocal.m22 * p.z + toLocal.m23},
                     EngineValue(v)));
    EXPECT_EQ(toLocal.m33, 1.0f);

    // Setters reach the engine.
    script->set_position(Vector3(5, 6, 7));
    EXPECT_TRUE(NearTransform(child->GetPosition(), {5, 6, 7}));
    script->set_localPosition(Vector3(1, 1, 1));
    EXPECT_TRUE(NearTransform(child->GetLocalPosition(), {1, 1, 1}));
    // This sets the world rotation, so the child's local rotation has to cancel the parent's 90
    // degrees rather than become identity itself.
    script->set_rotation(Quaternion(0, 0, 0, 1));
    EXPECT_TRUE(SameRotation(child->GetRotation(), Quaternionf()));
    script->set_localEulerAngles(Vector3(0, 45, 0));
    EXPECT_TRUE(SameRotation(child->GetLocalRotation(), AboutY(45)));
    script->set_localScale(Vector3(4, 5, 6));
    EXPECT_TRUE(NearTransform(child->GetLocalScale(), {4, 5, 6}));
    // A local rotation is normalised; one too short to normalise is no rotation.
    script->set_localRotation(Quaternion(0, 0, 0, 3));
    // (0, 0, 0, 3) has length 3 and normalises to (0, 0, 0, 1), the same value as a default
    // Quaternionf, so the comparison can be exact.
    EXPECT_EQ(child->GetLocalRotation(), Quaternionf());
    script->set_localRotation(Quaternion(1e-7f, 0, 0, 0));
    EXPECT_EQ(child->GetLocalRotation(), Quaternionf());
}

TEST_F(TransformBindings, ChildAccessRaisesOutsideTheChildren)
{
    Transform* root = Make("root");
    Transform* first = Make("first", root);
    Transform* second = Make("second", root);
    Transform* leaf = Make("leaf");
    EXPECT_EQ(Script(root)->get_childCount(), 2);
    EXPECT_EQ(Script(root)->GetChild(0), Script(first));
    EXPECT_EQ(Script(root)->GetChild(1), Script(second));

    struct Case {
        Transform* transform;
        int32_t index;
    };
    // The root has two children, so 0 and 1 are valid. The cases are one below, one past the end,
    // index 0 on a transform with no children, and the most negative index.
    const Case cases[] = {{root, -1}, {root, 2}, {leaf, 0}, {root, INT32_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy([&] { Script(c.transform)->GetChild(c.index); }),
                  "OrvaneEngine.OrvaneException:Transform child out of bounds")
            << c.index;
}

TEST_F(TransformBindings, AChildLinkHeldAsAnIDIsResolvedOnceAndKeptAsAPointer)
{
    Transform* parent = Make("parent");
    Transform* child = Make("child", parent);
    // A transform read from data links its children by instance id.
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    // Only the parent is written, not the child, so the loaded transform ends up listing the very
    // same child object as the original parent.
    WriteObjectToBytes(*parent, bytes, 0);
    Transform* loaded = CreateSceneObject<Transform>(ClassIDs::Transform);
    ReadObjectFromBytes(*loaded, bytes, 0);
    ASSERT_EQ(Script(loaded)->get_childCount(), 1);
    // This first access turns the stored id into a pointer. It has to happen before the child is
    // unregistered, since the id cannot be looked up after that.
    EXPECT_EQ(Script(loaded)->GetChild(0), Script(child));

    // With the child out of the registry only the stored pointer still finds it.
    Object::LockRegistry();
    Object::UnregisterInstanceID(child);
    Object::UnlockRegistry();
    EXPECT_EQ(Script(loaded)->GetChild(0), Script(child));
    // Puts the child back so that it leaves the test registered, as it was when created.
    Object::RegisterInstanceIDLocked(child);
}

TEST_F(TransformBindings, SetParentKeepsTheWorldOrTheLocalPoseAsAsked)
{
    Transform* newParent = Make("newParent", nullptr, {10, 0, 0}, AboutY(90), {2, 2, 2});
    struct Case {
        // A label for failure messages; the function pointer holds the script call under test, and
        // keepsWorld selects which set of checks applies.
        const char* how;
        void (*reparent)(ScriptTransform* child, ScriptTransform* parent);
        bool keepsWorld;
    };
    // Leaving out the flag and assigning the property both behave like passing true; only an
    // explicit false keeps the local pose.
    const Case cases[] = {
        {"SetParent(parent, true)", [](ScriptTransform* c, ScriptTransform* p) { c->SetParent(p, true); }, true},
        {"SetParent(parent)", [](ScriptTransform* c, ScriptTransform* p) { c->SetParent(p); }, true},
        {"parent = parent", [](ScriptTransform* c, ScriptTransform* p) { c->set_parent(p); }, true},
        {"SetParent(parent, false)", [](ScriptTransform* c, ScriptTransform* p) { c->SetParent(p, false); }, false},
    };
    for (const Case& c : cases)
    {
        // A new child for each case, so no case starts from a pose left by the one before.
        Transform* child = Make("child", nullptr, {1, 2, 3}, AboutY(10));
        c.reparent(Script(child), Script(newParent));
        EXPECT_EQ(child->GetParent(), newParent) << c.how;
        EXPECT_EQ(Script(child)->get_parent(), Script(newParent)) << c.how;
        if (c.keepsWorld)
        {
            // The new parent is scaled by 2, so an unchanged world scale of 1 means the local
            // scale was adjusted to make up for it.
            EXPECT_TRUE(NearTransform(child->GetPosition(), {1, 2, 3})) << c.how;
            EXPECT_TRUE(SameRotation(child->GetRotation(), AboutY(10))) << c.how;
            EXPECT_TRUE(NearTransform(child->GetLossyScale(), {1, 1, 1})) << c.how;
        }
        else
        {
            // Here the local numbers stay and the world pose moves: (1, 2, 3) is doubled to (2, 4,
            // 6), turned to (6, 4, -2) and shifted by 10, giving (16, 4, -2).
            EXPECT_TRUE(NearTransform(child->GetLocalPosition(), {1, 2, 3})) << c.how;
            EXPECT_TRUE(SameRotation(child->GetLocalRotation(), AboutY(10))) << c.how;
            EXPECT_TRUE(NearTransform(child->GetLocalScale(), {1, 1, 1})) << c.how;
        }
        // A null parent makes a root again, keeping the world pose.
        const Vector3f world = child->GetPosition();
        Script(child)->set_parent(nullptr);
        EXPECT_EQ(child->GetParent(), nullptr) << c.how;
        EXPECT_EQ(Script(child)->get_parent(), nullptr) << c.how;
        EXPECT_TRUE(NearTransform(child->GetPosition(), world)) << c.how;
    }
}

TEST_F(TransformBindings, ReparentingUnderADescendantChangesNothing)
{
    Transform* top = Make("top", nullptr, {1, 0, 0});
    Transform* middle = Make("middle", top, {0, 1, 0});
    Transform* bottom = Make("bottom", middle, {0, 0, 1});
    Transform* sibling = Make("sibling", top);
    const std::vector<Transform*> transforms = {top, middle, bottom, sibling};
    struct Snapshot {
        Transform* parent;
        std::vector<Transform*> children;
        Vector3f local;
    };
    // Records each transform's parent, its children in order and its local position, in the order
    // of the list above, so two snapshots can be compared index by index.
    auto snapshot = [&] {
        std::vector<Snapshot> all;
        for (Transform* t : transforms)
        {
            Snapshot s{t->GetParent(), {}, t->GetLocalPosition()};
            for (int i = 0; i < t->GetChildCount(); ++i)
                s.children.push_back(t->ChildAt(i));
            all.push_back(s);
        }
        return all;
    };
    // Taken once, before any case runs, so every refused move is checked against the original
    // hierarchy and not merely against the previous case.
    const std::vector<Snapshot> before = snapshot();
    struct Case {
        Transform* transform;
        Transform* newParent;
        int how;
    };
    // The last value picks the call: 0 assigns the parent property, 1 is SetParent keeping the
    // world pose, 2 is SetParent keeping the local pose. The final case makes a transform its own
    // parent, which is refused as well.
    const Case cases[] = {{top, bottom, 0}, {top, middle, 1}, {middle, bottom, 2}, {top, top, 0}};
    for (const Case& c : cases)
    {
        if (c.how == 0)
            Script(c.transform)->set_parent(Script(c.newParent));
        else
            Script(c.transform)->SetParent(Script(c.newParent), c.how == 1);
        const std::vector<Snapshot> after = snapshot();
        for (size_t i = 0; i < transforms.size(); ++i)
        {
            EXPECT_EQ(after[i].parent, before[i].parent) << transforms[i]->GetName();
            EXPECT_EQ(after[i].children, before[i].children) << transforms[i]->GetName();
            // Compared exactly, since a refused move should not recompute the position at all.
            EXPECT_EQ(after[i].local, before[i].local) << transforms[i]->GetName();
        }
    }
}

TEST_F(TransformBindings, HierarchyQueries)
{
    Transform* root = Make("root");
    Transform* body = Make("body", root);
    Transform* wheel = Make("wheel", body);
    Transform* door = Make("door", root);
    EXPECT_EQ(Script(wheel)->get_root(), Script(root));
    EXPECT_EQ(Script(root)->get_root(), Script(root));
    EXPECT_EQ(Script(root)->get_parent(), nullptr);

    struct Case {
        Transform* from;
        const char* path;
        Transform* found;
    };
    // Each path segment names a direct child or, as "..", the parent. From wheel, "../../door"
    // goes to body, then root, then door. A bare "wheel" from root finds nothing because the
    // search does not go down into body.
    const Case cases[] = {
        {root, "body/wheel", wheel}, {root, "", root},     {wheel, "..", body}, {wheel, "../../door", door},
        {root, "wheel", nullptr},    {root, "body/x", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Script(c.from)->Find(ScriptApi::NewStringUtf8(c.path)), Script(c.found)) << c.path;
    // A null name is the empty path.
    EXPECT_EQ(Script(body)->Find(nullptr), Script(body));

    // door was created second, so moving it to the front shifts body to index 1.
    Script(door)->SetAsFirstSibling();
    EXPECT_EQ(root->ChildAt(0), door);
    EXPECT_EQ(root->ChildAt(1), body);
    Script(root)->SetAsFirstSibling();  // a root: nothing happens
}

TEST_F(TransformBindings, DetachChildrenKeepsWorldPosesAndStopsAtARefusedChild)
{
    Transform* parent = Make("parent", nullptr, {5, 0, 0}, AboutY(90), {2, 2, 2});
    Transform* a = Make("a", parent, {1, 0, 0});
    Transform* b = Make("b", parent, {0, 0, 1});
    // Recorded before detaching, while the parent still shapes them: a is at (5, 0, -2) and b at
    // (7, 0, 0).
    const Vector3f worldA = a->GetPosition();
    const Vector3f worldB = b->GetPosition();
    Script(parent)->DetachChildren();
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_TRUE(NearTransform(a->GetPosition(), worldA));
    EXPECT_TRUE(NearTransform(b->GetPosition(), worldB));

    // While the parent's game object is being deactivated its children cannot
    // leave: detaching stops at the first, once.
    GameObject* busy = MakeGameObject("busy", true);
    Transform* kept1 = Make("kept1", busy->GetTransform());
    Transform* kept2 = Make("kept2", busy->GetTransform());
    auto* recorder = busy->QueryComponentExact(RecordingComponent::kClassID);
    ASSERT_NE(recorder, nullptr);
    // The callback runs inside SetActive(false), so DetachChildren is called while busy is still
    // being deactivated.
    static_cast<RecordingComponent*>(recorder)->onDeactivate = [&] { Script(busy->GetTransform())->DetachChildren(); };
    ConsoleCapture capture;
    busy->SetActive(false);
    EXPECT_EQ(kept1->GetParent(), busy->GetTransform());
    EXPECT_EQ(kept2->GetParent(), busy->GetTransform());
    // There are two children but only one message, which shows that the loop ended at the first
    // refusal instead of trying the second child.
    EXPECT_EQ(ConsoleCapture::Count("Cannot change GameObject hierarchy while activating or deactivating the parent."),
              1u);
}

TEST_F(TransformBindings, LookAtAndRotateAround)
{
    Transform* car = Make("car", nullptr, {1, 0, 0}, AboutY(20));
    ScriptTransform* script = Script(car);
    // At its own position: nothing changes.
    script->LookAt(Vector3(1, 0, 0), Vector3(0, 1, 0));
    // The target equals the car's position, so there is no direction to face and the 20-degree
    // turn stays.
    EXPECT_TRUE(SameRotation(car->GetRotation(), AboutY(20)));

    struct Case {
        Vector3 target;
        Vector3 up;
    };
    const Case cases[] = {
        {{1, 0, 5}, {0, 1, 0}},
        {{-3, 0, 0}, {0, 1, 0}},
        {{1, 4, 0}, {0, 1, 0}},  // straight up, parallel to up: the shortest turn of z
        {{1, -2, 0}, {0, 0, 0}},  // no up at all
    };
    for (const Case& c : cases)
    {
        script->LookAt(c.target, c.up);
        // The car stays at (1, 0, 0), so the target (1, 4, 0) gives the direction (0, 1, 0). Only
        // the forward axis is checked; the roll around it is not.
        const Vector3f forward = Normalize(EngineValue(c.target) - car->GetPosition());
        EXPECT_TRUE(NearTransform(car->TransformDirection({0, 0, 1}), forward)) << c.target.x << " " << c.target.y;
    }

    // Clears whatever the last LookAt left, so the angles that follow can be checked as absolute
    // rotations.
    script->set_rotation(Quaternion(0, 0, 0, 1));
    // The axis has length 2 yet the turn is still 90 degrees, so callers need not normalise it.
    script->RotateAround(Vector3(0, 2, 0), 90.0f);
    EXPECT_TRUE(SameRotation(car->GetRotation(), AboutY(90)));
    // This variant takes radians, not degrees: minus half pi undoes the 90-degree turn above.
    script->RotateAroundInternal(Vector3(0, 1, 0), -0.5f * 3.14159265f);
    EXPECT_TRUE(SameRotation(car->GetRotation(), Quaternionf()));
    script->RotateAround(Vector3(0, 0, 0), 90.0f);  // no axis: nothing happens
    EXPECT_TRUE(SameRotation(car->GetRotation(), Quaternionf()));
}

TEST_F(TransformBindings, HasChangedIsSetByChangesAndClearedByScripts)
{
    Transform* car = Make("car");
    ScriptTransform* script = Script(car);
    // The flag is already set on a transform that was just made and posed, so it must be cleared
    // before the later change can prove anything.
    EXPECT_TRUE(script->get_hasChanged());
    script->set_hasChanged(false);
    EXPECT_FALSE(script->get_hasChanged());
    EXPECT_FALSE(car->GetHasChanged());
    script->set_localPosition(Vector3(0, 1, 0));
    EXPECT_TRUE(script->get_hasChanged());
}

TEST_F(TransformBindings, ADestroyedTransformRaisesAnEmptyNullReference)
{
    GameObject* gone = MakeGameObject("gone", false);
    // The wrapper is fetched while the transform is alive; the script object then outlives the
    // engine object it refers to.
    ScriptTransform* script = Script(gone->GetTransform());
    DestroyGameObject(gone);
    // RaisedBy gives the exception type, a colon and the message, so ending at the colon means the
    // message is empty.
    const std::string expected = "System.NullReferenceException:";
    EXPECT_EQ(RaisedBy([&] { script->get_position(); }), expected);
    EXPECT_EQ(RaisedBy([&] { script->GetChild(0); }), expected);
    EXPECT_EQ(RaisedBy([&] { script->DetachChildren(); }), expected);
    // A null parent is a valid argument, so the exception here can only come from the destroyed
    // transform itself.
    EXPECT_EQ(RaisedBy([&] { script->SetParent(nullptr, false); }), expected);
}
