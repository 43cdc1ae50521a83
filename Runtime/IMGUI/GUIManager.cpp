/*
 * Keeps the single GUI manager behind a file-local pointer and clears its mouse-used flag whenever
 * input processing starts.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/core/memory/LabelledAllocation.h"

namespace {

GUIManager* s_GUIManager = nullptr;

}  // namespace

void GUIManager::ProcessInputEvents()
{
    m_MouseUsed = false;
}

void GUIManager::Repaint() {}

void GUIManager::DropConsumedEvents() {}

void CreateGUIManager()
{
    if (s_GUIManager == nullptr)
        s_GUIManager = ORVANE_NEW(GUIManager, MemoryLabel::Default)();
}

void DestroyGUIManager()
{
    ORVANE_DELETE(s_GUIManager, MemoryLabel::Default);
    // Cleared so that the getter returns null and CreateGUIManager can make a new one.
    s_GUIManager = nullptr;
}

GUIManager* GetIMGUIManager()
{
    return s_GUIManager;
}
