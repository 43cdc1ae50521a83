#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/scene/ComponentRequirements.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

std::vector<ClassID> AsVector(const LabeledArray<ClassID>& list) { return {list.begin(), list.end()}; }

struct RuleCase {
    ClassID classID;
    std::vector<ClassID> expected;
};

}  // namespace

TEST(ComponentRequirements, RequiredComponentsFollowRulesOnBaseClasses)
{
    StartObjectRuntime();
    const RuleCase cases[] = {
        {ClassIDs::MeshRenderer, {ClassIDs::Transform}},                               // through Renderer
        {ClassIDs::TextMesh, {ClassIDs::Transform, ClassIDs::MeshRenderer}},           // two rules, sorted
        {ClassIDs::HingeJoint2D, {ClassIDs::Transform, ClassIDs::Rigidbody2D}},        // through Joint2D
        {ClassIDs::SpringJoint, {ClassIDs::Rigidbody}},                                // Joint has no Transform rule
        {ClassIDs::AudioEchoFilter, {ClassIDs::AudioBehaviour}},                       // an abstract requirement
        {ClassIDs::Canvas, {ClassIDs::RectTransform}},
        {ClassIDs::ClothRenderer, {ClassIDs::Transform, ClassIDs::InteractiveCloth}},  // Renderer and its own rule
        {ClassIDs::Collider, {ClassIDs::Transform}},                                   // abstract classes get rules too
        {ClassIDs::Transform, {}},
        {ClassIDs::GameObject, {}},
    };
    for (const RuleCase& rule : cases)
        EXPECT_EQ(AsVector(GetRequiredComponents(rule.classID)), rule.expected) << "class " << rule.classID;
}

TEST(ComponentRequirements, ConflictsNameTheRuleClassesNotTheirDescendants)
{
    StartObjectRuntime();
    const std::vector<ClassID> physics2D{ClassIDs::Rigidbody2D, ClassIDs::Collider2D, ClassIDs::Joint2D};
    const std::vector<ClassID> physics3D{ClassIDs::Rigidbody, ClassIDs::Collider, ClassIDs::Joint,
                                         ClassIDs::ConstantForce};
    const RuleCase cases[] = {
        {ClassIDs::BoxCollider, physics2D},
        {ClassIDs::HingeJoint, physics2D},
        {ClassIDs::CircleCollider2D, physics3D},
        {ClassIDs::HingeJoint2D, physics3D},
        {ClassIDs::MeshFilter, {ClassIDs::SpriteRenderer}},
        {ClassIDs::SpriteRenderer, {ClassIDs::MeshRenderer, ClassIDs::MeshFilter}},
        {ClassIDs::SkinnedMeshRenderer, {}},  // the rule names MeshRenderer, not Renderer
        {ClassIDs::Transform, {}},
    };
    for (const RuleCase& rule : cases)
    {
        std::vector<ClassID> expected = rule.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(AsVector(GetConflictingComponents(rule.classID)), expected) << "class " << rule.classID;
    }
}

TEST(ComponentRequirements, MultipleAllowedIsByExactClass)
{
    StartObjectRuntime();
    const struct {
        ClassID classID;
        bool allowed;
    } cases[] = {
        {ClassIDs::BoxCollider, true},  {ClassIDs::Rigidbody, false},      {ClassIDs::Collider, false},
        {ClassIDs::ScriptBehaviour, true}, {ClassIDs::HingeJoint2D, true},  {ClassIDs::Joint2D, false},
        {ClassIDs::AudioSource, true},  {ClassIDs::AudioListener, false},  {ClassIDs::Transform, false},
        {ClassIDs::WheelCollider, false},  // a collider, but not listed itself
    };
    for (const auto& each : cases)
        EXPECT_EQ(IsMultipleComponentAllowed(each.classID), each.allowed) << "class " << each.classID;
}

TEST(ComponentRequirements, RepeatedQueriesReturnTheSameLists)
{
    StartObjectRuntime();
    const LabeledArray<ClassID>& first = GetRequiredComponents(ClassIDs::TextMesh);
    const LabeledArray<ClassID>& empty = GetConflictingComponents(ClassIDs::Transform);
    // Entries created for other classes must not move the ones handed out.
    for (ClassID id = 0; id < 240; ++id)
        GetRequiredComponents(id);
    EXPECT_EQ(&GetRequiredComponents(ClassIDs::TextMesh), &first);
    EXPECT_EQ(&GetConflictingComponents(ClassIDs::Transform), &empty);
    EXPECT_EQ(AsVector(first), (std::vector<ClassID>{ClassIDs::Transform, ClassIDs::MeshRenderer}));
}

TEST(ComponentRequirements, TablesAreRebuiltAfterARuntimeRestart)
{
    StartObjectRuntime();
    EXPECT_TRUE(IsMultipleComponentAllowed(ClassIDs::BoxCollider));
    CallClassCleanupCallbacks();
    RunRuntimeCleanupCallbacks();
    StartObjectRuntime();
    EXPECT_TRUE(IsMultipleComponentAllowed(ClassIDs::BoxCollider));
    EXPECT_EQ(AsVector(GetRequiredComponents(ClassIDs::SpringJoint)), (std::vector<ClassID>{ClassIDs::Rigidbody}));
}
