#include "Runtime/animation/clip/AnimationClip.h"

#include <algorithm>
#include <limits>

#include "Runtime/animation/evaluation/MuscleClip.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/scene/InternalMessages.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr std::pair<float, float> kRangeNotComputed{kInfinity, -kInfinity};

AnimationClip::ClipChangedCallback s_ClipChangedCallback = nullptr;

template <class Array>
void Release(Array& array)
{
    Array empty(array.get_allocator());
    array.swap(empty);
}

template <class Curves>
void WidenByCurves(const Curves& curves, std::pair<float, float>& range)
{
    for (const auto& curve : curves) {
        const std::pair<float, float> own = curve.curve.GetRange();
        range.first = std::min(range.first, own.first);
        range.second = std::max(range.second, own.second);
    }
}

}  // namespace

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode) : Motion(label, mode)
{
    m_LegacyStates.previous = &m_LegacyStates;
    m_LegacyStates.next = &m_LegacyStates;
}

AnimationClip::~AnimationClip()
{
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(nullptr, m_LegacyStates);
    ReleaseMuscleClip();
    m_Users.SendMessage(kOnDidModifyMotion);
    ReleaseCurvesAndEvents();
    UnlinkLegacyStates();
    m_ConstantAllocator.Reset();
}

void AnimationClip::OnAwake(int32_t)
{
    m_Users.SendMessage(kOnDidModifyMotion);
    m_CachedRange = kRangeNotComputed;
    if (s_ClipChangedCallback != nullptr)
        s_ClipChangedCallback(this, m_LegacyStates);
}

void AnimationClip::CheckConsistency()
{
    if (m_AnimationType >= 1 && m_AnimationType <= 3)
        return;
    ReleaseMuscleClip();
    m_AnimationType = 1;
}

ClassID AnimationClip::GetClassID() const { return ClassIDs::AnimationClip; }

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    std::pair<float, float> range = kRangeNotComputed;
    WidenByCurves(m_RotationCurves, range);
    WidenByCurves(m_PositionCurves, range);
    WidenByCurves(m_ScaleCurves, range);
    WidenByCurves(m_FloatCurves, range);
    // The last reference value is held for one sample.
    for (const PPtrCurve& curve : m_PPtrCurves) {
        if (curve.curve.empty())
            continue;
        range.first = std::min(range.first, curve.curve.front().time);
        range.second = std::max(range.second, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty()) {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    if (range == kRangeNotComputed)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

gaitwork::ClipMuscleConstant* AnimationClip::GetRuntimeClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback) { s_ClipChangedCallback = callback; }

void AnimationClip::ReleaseMuscleClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ConstantAllocator.Reset();
    Release(m_ClipBindingConstant.genericBindings);
    Release(m_ClipBindingConstant.pptrCurveMapping);
}

void AnimationClip::ReleaseCurvesAndEvents()
{
    Release(m_Events);
    Release(m_PPtrCurves);
    Release(m_FloatCurves);
    Release(m_ScaleCurves);
    Release(m_PositionCurves);
    Release(m_RotationCurves);
}

void AnimationClip::MakeEmptyLegacyClip()
{
    ReleaseMuscleClip();
    ReleaseCurvesAndEvents();
    m_AnimationType = 1;
    m_Compressed = false;
    m_UseHighQualityCurve = true;
    m_SampleRate = 60.0f;
    m_WrapMode = 0;
    m_Bounds = AABB();
}

void AnimationClip::UnlinkLegacyStates()
{
    ClipStateLink* link = m_LegacyStates.next;
    while (link != nullptr && link != &m_LegacyStates) {
        ClipStateLink* next = link->next;
        link->previous = nullptr;
        link->next = nullptr;
        link = next;
    }
    m_LegacyStates.previous = &m_LegacyStates;
    m_LegacyStates.next = &m_LegacyStates;
}

void DeclareAnimationClipClass()
{
    Object::DeclareBaseClass(ClassIDs::Motion);
    Object::AddClassRecord(ClassIDs::AnimationClip, ClassIDs::Motion, "AnimationClip", sizeof(AnimationClip),
                           &ProduceObject<AnimationClip>, false);
}
