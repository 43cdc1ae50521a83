/*
 * Checks how the legacy particle components are stored: the field names, types and versions in
 * their type trees, and what survives a write to bytes and a read back. The tree tests add a
 * component with its defaults, build its tree and compare names in order, so a renamed or moved
 * field fails there. The last test carries one byte buffer from a source animator to two others,
 * and follows the damping limit and the autodestruct state through it.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/geometry/legacyparticles/LegacyParticleTestSupport.h"

namespace {

using LegacyParticleTransfer = LegacyParticleTest;

// Lists direct children only, in tree order. Nested fields, such as the tiles under "UV
// Animation", need a second call on that child.
std::vector<std::string> FieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.emplace_back(field.m_Name.c_str());
    return names;
}

}  // namespace

TEST_F(LegacyParticleTransfer, MeshEmitterFieldsInTransferOrder)
{
    auto* emitter = Add<MeshParticleEmitter>(ClassIDs::MeshParticleEmitter);
    TypeTree tree;
    BuildTypeTree(*emitter, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "MeshParticleEmitter");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(FieldNames(tree),
              (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Emit", "minSize", "maxSize", "minEnergy",
                                        "maxEnergy", "minEmission", "maxEmission", "worldVelocity", "localVelocity",
                                        "rndVelocity", "emitterVelocityScale", "tangentVelocity", "angularVelocity",
                                        "rndAngularVelocity", "rndRotation", "Simulate in Worldspace?",
                                        "m_OneShot", "m_InterpolateTriangles", "m_Systematic",
                                        "m_MinNormalVelocity", "m_MaxNormalVelocity", "m_Mesh"}));
    const TypeTree* world = FindTypeTreeChild(tree, "worldVelocity");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(std::string(world->m_Type.c_str()), "Vector3f");
    // Both bits must be set; other bits in the flag are ignored.
    EXPECT_EQ(world->m_MetaFlag & (2048 | kMetaVectorValue), 2048 | kMetaVectorValue);
    EXPECT_EQ(std::string(FindTypeTreeChild(tree, "m_Mesh")->m_Type.c_str()), "PPtr<Mesh>");
}

TEST_F(LegacyParticleTransfer, RendererTreeIsVersion2WithTheTileAnimationLast)
{
    auto* renderer = Add<ParticleRenderer>(ClassIDs::ParticleRenderer);
    TypeTree tree;
    BuildTypeTree(*renderer, tree, 0);
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "ParticleRenderer");
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::string> names = FieldNames(tree);
    // back() on an empty vector is undefined, so the test has to stop here if no field was found.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "UV Animation");
    const TypeTree* tiles = FindTypeTreeChild(tree, "UV Animation");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(FieldNames(*tiles), (std::vector<std::string>{"x Tile", "y Tile", "cycles"}));
}

TEST_F(LegacyParticleTransfer, ColliderAndAnimatorFieldsAndDefaults)
{
    auto* collider = Add<WorldParticleCollider>(ClassIDs::WorldParticleCollider);
    TypeTree colliderTree;
    BuildTypeTree(*collider, colliderTree, 0);
    EXPECT_EQ(FieldNames(colliderTree),
              (std::vector<std::string>{"m_GameObject", "m_BounceFactor", "m_CollisionEnergyLoss", "m_CollidesWith",
                                        "m_SendCollisionMessage", "m_MinKillVelocity"}));
    EXPECT_EQ(std::string(FindTypeTreeChild(colliderTree, "m_CollidesWith")->m_Type.c_str()), "BitField");
    // The default mask has all 32 bits set, so no layer is left out.
    EXPECT_EQ(collider->GetSettings().collidesWith.m_Bits, 0xFFFFFFFFu);
    EXPECT_EQ(collider->GetSettings().bounceFactor, 0.5f);

    auto* animator = Add<ParticleAnimator>(ClassIDs::ParticleAnimator);
    TypeTree animatorTree;
    BuildTypeTree(*animator, animatorTree, 0);
    const std::vector<std::string> names = FieldNames(animatorTree);
    // Fatal on a mismatch, because the next lines index into the list.
    ASSERT_EQ(names.size(), 15u);
    // The colour keys are separate fields with the index as part of the name, not one array field.
    EXPECT_EQ(names[2], "colorAnimation[0]");
    EXPECT_EQ(names.back(), "autodestruct");
    EXPECT_EQ(std::string(FindTypeTreeChild(animatorTree, "colorAnimation[4]")->m_Type.c_str()), "ColorRGBA");
    EXPECT_EQ(animator->GetSettings().colorAnimation[1].rgba, ColorRGBA32(255, 255, 255, 180).rgba);
}

TEST_F(LegacyParticleTransfer, AnimatorReadsDampingWithinOneAndKeepsASeenAutodestruct)
{
    auto* source = Add<ParticleAnimator>(ClassIDs::ParticleAnimator);
    // Set directly in the settings, which does no clamping, so the value is still out of range
    // when the write starts.
    source->GetSettings().damping = 1.5f;
    source->SetAutoDestruct(true);
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(*source, bytes, 0);
    EXPECT_EQ(source->GetSettings().damping, 1.0f) << "clamped after the write";
    // The write is expected to store 1.5 and clamp the component afterwards, so the raw bytes of
    // 1.5f must appear in the buffer. Had the clamp come first, they would hold 1.0f instead.
    const float held = 1.5f;
    bool written = false;
    // Steps through four-byte slots, which finds the float if it starts at a multiple of four.
    // Testing i + 4 against the size keeps memcmp inside the buffer.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        written = written || std::memcmp(bytes.data() + i, &held, 4) == 0;
    EXPECT_TRUE(written) << "the value held before the clamp";

    auto* target = Add<ParticleAnimator>(ClassIDs::ParticleAnimator, MakeOwner("Other"));
    // The buffer still carries 1.5 and a true autodestruct, so a damping of 1.0 here comes from a
    // clamp on reading. The fresh animator has met no particle yet, hence armed and not seen.
    ReadObjectFromBytes(*target, bytes, 0);
    EXPECT_EQ(target->GetSettings().damping, 1.0f);
    EXPECT_EQ(target->GetAutoDestructState(), ParticleAnimator::kAutoDestructArmed);

    // A seen state stays seen when true is read again; false turns it off.
    GameObject* owner = MakeOwner("Seen");
    auto* emitter = Add<EllipsoidParticleEmitter>(ClassIDs::EllipsoidParticleEmitter, owner);
    // With emission off, the particle emitted by hand is the one that moves the state on. Its
    // energy of 10 easily outlasts the 0.05 s frame.
    emitter->GetSettings().emit = false;
    emitter->EmitParticle(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1, 10, ColorRGBA32(), 0, 0);
    auto* seen = Add<ParticleAnimator>(ClassIDs::ParticleAnimator, owner);
    seen->SetAutoDestruct(true);
    // A frame with a live particle takes the state from armed to seen.
    Frame();
    ASSERT_EQ(seen->GetAutoDestructState(), ParticleAnimator::kAutoDestructSeen);
    // The bytes say true. Falling back to armed would forget that particles have already existed,
    // and the object would wait for new ones before it is destroyed.
    ReadObjectFromBytes(*seen, bytes, 0);
    EXPECT_EQ(seen->GetAutoDestructState(), ParticleAnimator::kAutoDestructSeen);
    source->SetAutoDestruct(false);
    WriteObjectToBytes(*source, bytes, 0);
    ReadObjectFromBytes(*seen, bytes, 0);
    EXPECT_EQ(seen->GetAutoDestructState(), ParticleAnimator::kAutoDestructOff);
}
