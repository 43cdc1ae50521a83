#include "Runtime/animation/legacy/Animation.h"
#include "Runtime/animation/legacy/ClassLayoutCache.h"
#include "Runtime/scene/GameObject.h"

// One sample: the bound targets checked (a destroyed object forces a rebind,
// so nothing is ever written through a stale pointer), the states sorted when
// asked, their curves blended into the targets, and the animated transforms
// told what changed. The targets are looked up again only when some object
// has left the registry since they last passed the check.
void Animation::SampleInternal()
{
    const uint64_t removals = Object::RegistryRemovalCount();
    bool valid = m_TargetsCheckedAtRemoval == removals;
    if (!valid) {
        valid = LegacyAnimationBlender::ValidateBoundTargets(m_BoundCurves);
        m_TargetsCheckedAtRemoval = valid ? removals : kTargetsUnchecked;
    }
    if (!valid || (m_Dirty & kRebindDirty) != 0) {
        GameObject* gameObject = GetGameObjectPtr();
        Transform* root = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
        m_Blender.Rebind(m_States, root, GetClassLayoutCache(), m_BoundCurves, m_AffectedTransforms, m_ChannelMask);
        m_Dirty &= ~kRebindDirty;
        m_TargetsCheckedAtRemoval = kTargetsUnchecked;
    }
    if ((m_Dirty & kSortDirty) != 0) {
        SortStatesIfNeeded();
        m_Blender.ResetActiveStates();
    }
    m_Blender.Blend(m_States, m_BoundCurves);
    LegacyAnimationBlender::NotifyAffectedTransforms(m_AffectedTransforms, m_ChannelMask, m_AnimatePhysics);
}
