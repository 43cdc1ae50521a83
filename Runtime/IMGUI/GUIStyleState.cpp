/*
 * Looks the background ID up on each call, keeping no pointer.
 */
#include "Runtime/IMGUI/GUIStyleState.h"

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/textures/Texture.h"

Texture* GUIStyleState::GetBackground() const
{
    return PPtr<Texture>::Resolve(background);
}
