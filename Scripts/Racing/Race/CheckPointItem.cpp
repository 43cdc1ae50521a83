/*
 * Draws the editor icon that matches a checkpoint's type, at the checkpoint's position.
 */
#include "Scripts/Racing/Race/CheckPointItem.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Gizmos.h"
#include "Scripts/EngineApi/Transform.h"

namespace Racing {

namespace {

constexpr const char* kIcons[] = {"CheckPointIcon1.png", "CheckPointIcon2.png", "CheckPointIcon3.png"};

}  // namespace

void CheckPointItem::OnDrawGizmos()
{
    // The range test guards the table look-up below: type 3 reads the last entry, kIcons[2], while
    // 0 or 4 would fall outside it.
    if (!showGizmo || itemType < 1 || itemType > 3)
        return;
    OrvaneEngine::Gizmos::DrawIcon(get_transform()->get_position(), ScriptString::NewUtf8(kIcons[itemType - 1]), true);
}

}  // namespace Racing

ORVANE_SCRIPT_CLASS(Racing::CheckPointItem, Racing::GroundSnapMarker, FIELD(startTime), FIELD(bonusTime),
                    FIELD(showGizmo), FIELD(itemType), METHOD(OnDrawGizmos));
