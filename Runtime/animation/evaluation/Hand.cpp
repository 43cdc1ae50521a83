/*
 * Converts a hand's twenty finger muscles into local rotations on skeleton nodes, and builds the
 * readable names of hand muscles and bones. HandPoseToSkeletonPose walks fingers and phalanges,
 * packs the muscles of each phalange into a vector and passes it to SkeletonSetDoF. Naming and
 * posing rely on the same finger-by-finger index layout, so the name tables and the muscle array
 * must keep one order.
 */
#include "Runtime/animation/evaluation/Hand.h"

#include "Runtime/animation/evaluation/MuscleSpace.h"

namespace gaitwork {

namespace {

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalangeNames[kPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
// Must stay in the order of FingerDoF: the spread sits at 1, between the first and second stretch.
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

enum FingerDoF { kProximalDownUp = 0, kProximalInOut = 1, kIntermediateCloseOpen = 2, kDistalCloseOpen = 3 };

const char* HandSide(bool left) { return left ? "Left " : "Right "; }

// The muscle vector of one phalange: the proximal bone takes the spread and
// the first stretch, the others only their own stretch.
float4 PhalangeMuscles(const float* dof, int phalange)
{
    switch (phalange) {
        case 0: return float4(0.0f, dof[kProximalInOut], dof[kProximalDownUp], 0.0f);
        case 1: return float4(0.0f, 0.0f, dof[kIntermediateCloseOpen], 0.0f);
        default: return float4(0.0f, 0.0f, dof[kDistalCloseOpen], 0.0f);
    }
}

} // namespace

const char* FingerName(uint32_t finger) { return finger < kFingerCount ? kFingerNames[finger] : ""; }
const char* PhalangeName(uint32_t phalange) { return phalange < kPhalangeCount ? kPhalangeNames[phalange] : ""; }
const char* FingerDoFName(uint32_t dof) { return dof < kFingerDoFCount ? kFingerDoFNames[dof] : ""; }

std::string HumanHandMuscleName(uint32_t muscle, bool left)
{
    std::string name = HandSide(left);
    // Muscle 6 on the left gives finger 6 / 4 = 1 and muscle 6 % 4 = 2, so "Left Index 2
    // Stretched"; from 20 on only the side prefix is returned.
    if (muscle < kHandDoFCount)
        name.append(FingerName(muscle / kFingerDoFCount)).append(" ").append(FingerDoFName(muscle % kFingerDoFCount));
    return name;
}

std::string HumanHandBoneName(uint32_t bone, bool left)
{
    std::string name = HandSide(left);
    // Bone 7 on the right gives finger 7 / 3 = 2 and phalange 7 % 3 = 1, so "Right Middle
    // Intermediate".
    if (bone < kHandBoneCount)
        name.append(FingerName(bone / kPhalangeCount)).append(" ").append(PhalangeName(bone % kPhalangeCount));
    return name;
}

void InitHand(Hand& hand)
{
    // With -1 everywhere, HandPoseToSkeletonPose skips each bone until a node is assigned.
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
}

void InitHandPose(HandPose& pose)
{
    pose.m_GrabX = xform{};
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    pose.m_Override = 0.0f;
    pose.m_CloseOpen = 0.0f;
    pose.m_InOut = 0.0f;
    pose.m_Grab = 0.0f;
}

void CopyHandPoseDoF(const HandPose& source, HandPose& destination)
{
    for (int i = 0; i < kHandDoFCount; ++i)
        destination.m_DoFArray[i] = source.m_DoFArray[i];
}

void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose)
{
    for (int finger = 0; finger < kFingerCount; ++finger) {
        const float* dof = &handPose.m_DoFArray[finger * kFingerDoFCount];
        for (int phalange = 0; phalange < kPhalangeCount; ++phalange) {
            const int32_t node = hand.m_HandBoneIndex[finger * kPhalangeCount + phalange];
            // An absent bone, or a node beyond either the skeleton or the pose, is skipped and
            // keeps its current rotation; the rest of the finger is still written.
            if (node < 0 || static_cast<uint32_t>(node) >= skeleton.m_Count || static_cast<uint32_t>(node) >= pose.m_Count)
                continue;
            SkeletonSetDoF(skeleton, pose, PhalangeMuscles(dof, phalange), node);
        }
    }
}

} // namespace gaitwork
