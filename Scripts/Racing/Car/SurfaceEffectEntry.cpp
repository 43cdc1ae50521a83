/*
 * Copies a surface entry field by field and registers the same fields for reflection, so a new
 * field has to be added to both lists to be cloned and reflected.
 */
#include "Scripts/Racing/Car/SurfaceEffectEntry.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/Racing/ScriptChecks.h"

namespace Racing {

SurfaceEffectEntry* SurfaceEffectEntry::Clone()
{
    auto* copy = NewConstructed<SurfaceEffectEntry>();
    // Pointers are copied as they stand: a change made inside a shared particle object shows
    // through both entries, while a new threshold or drag set on the copy leaves the original
    // alone.
    copy->label = label;
    copy->texture = texture;
    copy->rollParticles = rollParticles;
    copy->skidmarksObject = skidmarksObject;
    copy->skidParticles = skidParticles;
    copy->skidThreshold = skidThreshold;
    copy->trackmarksObject = trackmarksObject;
    copy->spinParticles = spinParticles;
    copy->spinThreshold = spinThreshold;
    copy->rollSound = rollSound;
    copy->skidSound = skidSound;
    copy->drag = drag;
    copy->angularDrag = angularDrag;
    copy->gripLoss = gripLoss;
    copy->sideGripLoss = sideGripLoss;
    return copy;
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::SurfaceEffectEntry, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute),
                    FIELD(label), FIELD(texture), FIELD(rollParticles), FIELD(skidmarksObject), FIELD(skidParticles),
                    FIELD(skidThreshold), FIELD(trackmarksObject), FIELD(spinParticles), FIELD(spinThreshold),
                    FIELD(rollSound), FIELD(skidSound), FIELD(drag), FIELD(angularDrag), FIELD(gripLoss),
                    FIELD(sideGripLoss), METHOD(Clone));
