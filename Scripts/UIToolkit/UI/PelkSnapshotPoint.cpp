/*
 * Puts the kTag tag on the component's game object when it starts, and registers the class so that
 * its camera settings can be filled from scene data.
 */
#include "Scripts/UIToolkit/UI/PelkSnapshotPoint.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

void PelkSnapshotPoint::Start()
{
    ScriptString* tag = get_tag();
    // Compared by content, so an object that already has the tag is not assigned again.
    if (ScriptString::ToUtf8(tag) != kTag)
        set_tag(ScriptString::NewUtf8(kTag));
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSnapshotPoint, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSnapshotPoint::kComponentMenu),
                    FIELD(isOrthographic), FIELD(nearClip), FIELD(farClip), FIELD(fieldOfView), FIELD(orthoSize),
                    METHOD(Start));
