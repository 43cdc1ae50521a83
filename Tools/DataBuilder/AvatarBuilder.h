#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/animation/avatar/Avatar.h"
#include "Runtime/core/math/Vector3f.h"

class DataBuilder;

// One node of an avatar's hierarchy: its name, its parent's index (-1 for
// the root, which must be node 0; parents come before their children) and
// its local position in the reference pose.
struct AvatarNodeDescription {
    std::string name;
    int32_t parent = -1;
    Vector3f position = Vector3f(0, 0, 0);
};

// What the data builder puts into an avatar asset. The skeleton's ids are
// the nodes' path hashes below the root, its name ids the hashes of their
// names, and "m_TOS" holds every path and name behind them.
struct AvatarDescription {
    std::vector<AvatarNodeDescription> nodes;
    // With a human, its skeleton is the avatar's and humanBones gives, per
    // body bone (Hips first), the node playing it or -1; the hips, spine,
    // head and each limb must be present and the hips a child of the root.
    bool human = false;
    std::vector<int32_t> humanBones;
    // A generic rig's root motion bone, -1 for none.
    int32_t rootMotionBone = -1;
};

// Gives the avatar the described constant in its arena, read back from its
// own written form into one block, so "m_AvatarSize" is exactly the bytes
// reading it takes. False when the description is refused.
bool DescribeAvatar(Avatar& avatar, const AvatarDescription& description);

// A named avatar asset in the file, as described; null when refused.
Avatar* AddAvatar(DataBuilder& builder, const std::string& fileName, const char* name,
                  const AvatarDescription& description);

// A generic rig: a root, a body and two wheels, the body the root motion bone.
AvatarDescription GenericAvatarDescription();
// A humanoid of the body bones a human needs (hips, spine, chest, neck, head,
// legs, feet, shoulders, arms, hands) under a root: 20 nodes.
AvatarDescription HumanoidAvatarDescription();
