#pragma once

#include <cstdint>
#include <string>

#include "Runtime/animation/evaluation/Skeleton.h"

namespace gaitwork {

// Fingers f = 0..4 of three phalanges p = 0..2: hand bone f·3 + p; each
// finger has four muscles d = 0..3: finger muscle f·4 + d.
constexpr int kHandBoneCount = 15;
constexpr int kHandDoFCount = 20;
constexpr int kFingerCount = 5;
constexpr int kPhalangeCount = 3;
constexpr int kFingerDoFCount = 4;

// The skeleton node of each hand bone, -1 for a bone the hand lacks.
struct Hand {
    int32_t m_HandBoneIndex[kHandBoneCount];

    static const char* GetTypeString() { return "Hand"; }
};

// One hand's animated state: the grab transform, the finger muscles and the
// grab settings the pose code carries.
struct alignas(16) HandPose {
    xform m_GrabX;
    float m_DoFArray[kHandDoFCount];
    float m_Override;
    float m_CloseOpen;
    float m_InOut;
    float m_Grab;

    static const char* GetTypeString() { return "HandPose"; }
};

// "Thumb" ... "Little", "Proximal" ... "Distal", "1 Stretched" ... "3 Stretched";
// an empty text past the table.
const char* FingerName(uint32_t finger);
const char* PhalangeName(uint32_t phalange);
const char* FingerDoFName(uint32_t dof);
// "Left " or "Right ", then for a muscle below 20 its finger and muscle names.
std::string HumanHandMuscleName(uint32_t muscle, bool left);
// "Left " or "Right ", then for a bone up to 14 its finger and phalange names.
std::string HumanHandBoneName(uint32_t bone, bool left);

void InitHand(Hand& hand);
void InitHandPose(HandPose& pose);
// Copies the finger muscles only.
void CopyHandPoseDoF(const HandPose& source, HandPose& destination);
// Writes the local rotation of every finger node the hand has from the hand
// pose's muscles; translations and scales are left alone.
void HandPoseToSkeletonPose(const Hand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& pose);

} // namespace gaitwork
