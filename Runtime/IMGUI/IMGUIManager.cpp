#include "Runtime/IMGUI/IMGUIManager.h"

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/player/InputManager.h"

namespace {

IMGUIManager* s_IMGUIManager = nullptr;

}  // namespace

void IMGUIManager::AddBehaviour(BehaviourListNode& node)
{
    node.Unlink();
    m_Behaviours.Append(node);
}

void IMGUIManager::DoGUIEvents()
{
    m_MouseUsed = false;
}

void IMGUIManager::Repaint()
{
    if (HasManagerInSlot(kInputManagerSlot))
        InputManagerInstance().ClearAxesResetRequest();
}

void CreateIMGUIManager()
{
    if (s_IMGUIManager == nullptr)
        s_IMGUIManager = ORVANE_NEW(IMGUIManager, MemoryLabel::Default)();
}

void DestroyIMGUIManager()
{
    ORVANE_DELETE(s_IMGUIManager, MemoryLabel::Default);
    s_IMGUIManager = nullptr;
}

IMGUIManager* GetIMGUIManager()
{
    return s_IMGUIManager;
}
