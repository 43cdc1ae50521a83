#pragma once

#include <vector>

#include "Runtime/animation/legacy/ClassLayoutCache.h"
#include "Runtime/animation/legacy/CurveBinding.h"
#include "Runtime/animation/legacy/CurveKeyTable.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"

// What one binding below a root game object reads and fills: a cache, the
// key table and the binding's outputs.
struct CurveBindingRun {
    // Adds the keys in order and binds the whole table below root.
    void Bind(const std::vector<CurveKey>& keys = {})
    {
        for (const CurveKey& key : keys)
            table.Add(key);
        BindCurveTargets(cache, table, *root->GetTransform(), targets, animatedRoots, channelMask);
    }

    ClassLayoutCache cache;
    CurveKeyTable table;
    GameObject* root = nullptr;
    LabeledArray<CurveTarget> targets;
    LabeledArray<Transform*> animatedRoots;
    int channelMask = -1;
};
