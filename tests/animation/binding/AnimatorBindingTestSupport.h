#pragma once

// Avatars, animation set bindings and hierarchies built in code for the
// animator binding cache's tests and benchmark: a skeleton given as named
// nodes (ids the CRC-32 of their paths, name ids that of their names), the
// human index list set directly, and binding tables laid out as the
// animation set lays them out (floats, references, then transforms).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/animation/controller/AnimationSetBindings.h"
#include "Runtime/animation/evaluation/AvatarBlocks.h"
#include "Runtime/animation/evaluation/ChainedAllocator.h"
#include "Runtime/animation/evaluation/Skeleton.h"
#include "Runtime/animation/evaluation/ValueArray.h"
#include "Runtime/animation/evaluation/WellKnownValueIds.h"
#include "tests/scene/GameObjectTestSupport.h"

namespace animator_binding_support {

// A heap allocator for one animator's structures, counting what is still
// held, that may be told to fail after a number of allocations.
class CountingAllocator final : public gaitwork::memory::Allocator {
public:
    void* Allocate(std::size_t size, std::size_t align) override
    {
        if (budget == 0)
            return nullptr;
        if (budget > 0)
            --budget;
        void* pointer = nullptr;
        if (posix_memalign(&pointer, align < sizeof(void*) ? sizeof(void*) : align, size) != 0)
            return nullptr;
        ++live;
        return pointer;
    }
    void Deallocate(void* pointer) override
    {
        --live;
        std::free(pointer);
    }
    int live = 0;
    int budget = -1;  // allocations left before it fails; -1 without end
};

inline uint32_t Crc(const std::string& text)
{
    gaitwork::BuildCrc32Table();
    return gaitwork::ComputeCrc32(text.data(), static_cast<uint32_t>(text.size()));
}

struct TestNode {
    std::string name;  // empty for the root
    int32_t parent;
    float x = 0.0f;    // local position x of the skeleton pose
};

// The path of node i: names below the root joined by "/".
inline std::string NodePath(const std::vector<TestNode>& nodes, int32_t i)
{
    if (nodes[i].parent < 0)
        return "";
    const std::string above = NodePath(nodes, nodes[i].parent);
    return above.empty() ? nodes[i].name : above + "/" + nodes[i].name;
}

// A game object without other components whose transform holds the
// identity.
inline GameObject* MakeNode(const char* name)
{
    GameObject* go = MakeGameObject(name, false);
    go->GetTransform()->Reset();
    return go;
}

// Everything lives in the chained allocator and goes with it.
class TestAvatar {
public:
    // humanNodes: the human index list (the first the human skeleton's root);
    // empty for a generic avatar.
    TestAvatar(const std::vector<TestNode>& nodes, const std::vector<int32_t>& humanNodes,
               int32_t rootMotionNode = -1)
        : m_Nodes(nodes)
    {
        const auto count = static_cast<uint32_t>(nodes.size());
        gaitwork::Skeleton* skeleton = gaitwork::CreateSkeleton(count, 0, m_Allocator);
        gaitwork::SkeletonPose* pose = gaitwork::CreateSkeletonPose(*skeleton, m_Allocator);
        auto* nameIds = static_cast<uint32_t*>(m_Allocator.Allocate(sizeof(uint32_t) * count, 4));
        for (uint32_t i = 0; i < count; ++i) {
            skeleton->m_Node[i].m_ParentId = nodes[i].parent;
            skeleton->m_ID[i] = Crc(NodePath(nodes, static_cast<int32_t>(i)));
            pose->m_X[i] = gaitwork::xform{};
            pose->m_X[i].t = gaitwork::float4(nodes[i].x, 0.0f, 0.0f, 0.0f);
            nameIds[i] = Crc(nodes[i].name);
        }
        m_Avatar = gaitwork::CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, rootMotionNode,
                                                  gaitwork::xform{}, m_Allocator);
        m_Avatar->m_SkeletonNameIDCount = count;
        m_Avatar->m_SkeletonNameIDArray = nameIds;
        if (!humanNodes.empty()) {
            auto* human = static_cast<int32_t*>(m_Allocator.Allocate(sizeof(int32_t) * humanNodes.size(), 4));
            std::memcpy(human, humanNodes.data(), sizeof(int32_t) * humanNodes.size());
            m_Avatar->m_HumanSkeletonIndexCount = static_cast<uint32_t>(humanNodes.size());
            m_Avatar->m_HumanSkeletonIndexArray = human;
        }
    }

    const gaitwork::AvatarConstant* constant() const { return m_Avatar; }
    gaitwork::AvatarConstant* constant() { return m_Avatar; }
    uint32_t PathId(int32_t node) const { return Crc(NodePath(m_Nodes, node)); }

    // Game objects mirroring the nodes (node 0 the root), named after them.
    std::vector<GameObject*> MakeHierarchy(const char* rootName = "Animated") const
    {
        std::vector<GameObject*> objects;
        for (std::size_t i = 0; i < m_Nodes.size(); ++i) {
            GameObject* go = MakeNode(i == 0 ? rootName : m_Nodes[i].name.c_str());
            if (m_Nodes[i].parent >= 0)
                SetParentOf(go, objects[m_Nodes[i].parent]);
            objects.push_back(go);
        }
        return objects;
    }

private:
    std::vector<TestNode> m_Nodes;
    gaitwork::memory::ChainedAllocator m_Allocator{16384};
    gaitwork::AvatarConstant* m_Avatar = nullptr;
};

// A 60-node humanoid-like skeleton: a root, an armature, the hips with 24
// body nodes below them, 30 finger nodes and 4 props; the human list is the
// hips first, then the body nodes.
inline std::vector<TestNode> SixtyNodes(std::vector<int32_t>& human)
{
    std::vector<TestNode> nodes{{"", -1}, {"Armature", 0}, {"Hips", 1}};
    human = {2};
    for (int i = 0; i < 24; ++i) {
        const int32_t parent = i % 6 == 0 ? 2 : static_cast<int32_t>(nodes.size()) - 1;
        nodes.push_back({"Body" + std::to_string(i), parent, 0.1f * static_cast<float>(i)});
        human.push_back(static_cast<int32_t>(nodes.size()) - 1);
    }
    for (int i = 0; i < 30; ++i)
        nodes.push_back({"Finger" + std::to_string(i), i % 3 == 0 ? 26 - 6 * (i % 2) : static_cast<int32_t>(nodes.size()) - 1});
    for (int i = 0; i < 3; ++i)
        nodes.push_back({"Prop" + std::to_string(i), 1});
    return nodes;
}

// Hand-laid animation set bindings over their own allocator.
class TestBindings {
public:
    struct Transform {
        uint32_t path;
        uint32_t attribute;
    };

    // The transforms from animatedCount on are constant, with the given values.
    TestBindings(const std::vector<GenericBinding>& floats, const std::vector<GenericBinding>& references,
                 const std::vector<Transform>& transforms, std::size_t animatedCount,
                 const std::vector<float>& constants = {}, uint32_t layerCount = 0)
        : m_Floats(floats), m_References(references), m_Constants(constants)
    {
        for (const Transform& t : transforms)
            m_Transforms.push_back({t.path, t.attribute});
        const auto count = static_cast<uint32_t>(floats.size() + references.size() + transforms.size());
        m_Table = gaitwork::CreateValueArrayConstant(gaitwork::kFloatType, count, m_Allocator);
        gaitwork::ValueConstant* values = m_Table->m_ValueArray.Get();
        uint32_t v = 0;
        for (uint32_t i = 0; i < floats.size(); ++i)
            values[v++] = {floats[i].attribute, 0, gaitwork::kFloatType, i};
        for (uint32_t i = 0; i < references.size(); ++i)
            values[v++] = {references[i].attribute, 0, gaitwork::kIntType, i};
        uint32_t next[3] = {0, 0, 0};
        for (const Transform& t : transforms) {
            const uint32_t type = t.attribute == 1   ? gaitwork::kPositionType
                                  : t.attribute == 2 ? gaitwork::kQuaternionType
                                                     : gaitwork::kScaleType;
            values[v++] = {t.path, 0, type, next[t.attribute - 1]++};
        }
        m_Set = AnimationSet{};
        m_Set.m_LayerCount = layerCount;
        m_Set.m_BindingValues = m_Table;
        m_Bindings = AnimationSetBindings{floats.size(),        m_Floats.data(),    references.size(),
                                          m_References.data(),  animatedCount,      m_Transforms.size(),
                                          m_Transforms.data(),  m_Constants.size(), m_Constants.data(),
                                          &m_Set};
    }

    const AnimationSetBindings& bindings() const { return m_Bindings; }
    AnimationSet& set() { return m_Set; }

private:
    std::vector<GenericBinding> m_Floats;
    std::vector<GenericBinding> m_References;
    std::vector<TransformBinding> m_Transforms;
    std::vector<float> m_Constants;
    gaitwork::memory::ChainedAllocator m_Allocator{4096};
    gaitwork::ValueArrayConstant* m_Table = nullptr;
    AnimationSet m_Set{};
    AnimationSetBindings m_Bindings{};
};

}  // namespace animator_binding_support
