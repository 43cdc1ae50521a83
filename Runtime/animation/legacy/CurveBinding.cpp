#include "Runtime/animation/legacy/CurveBinding.h"

#include "Runtime/animation/legacy/ClassLayoutCache.h"
#include "Runtime/animation/legacy/CurveKeyTable.h"

void BindCurveTargets(ClassLayoutCache&, const CurveKeyTable& table, Transform&, LabeledArray<CurveTarget>& targets,
                      LabeledArray<Transform*>& animatedRoots, int& channelMask)
{
    targets.resize(static_cast<size_t>(table.KeyCount()));
    animatedRoots.clear();
    channelMask = 0;
}

bool ResolveCurveTarget(ClassLayoutCache&, int32_t, Object&, const char*, void*&, uint32_t&) { return false; }

bool ApplyFloatToCurveTarget(const CurveTarget&, float) { return false; }
