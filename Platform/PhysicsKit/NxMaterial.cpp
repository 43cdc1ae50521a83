/*
 * Replaces a material's values as a whole, or reports an invalid descriptor to the scene and
 * changes nothing.
 */
#include "Platform/PhysicsKit/NxMaterial.h"

#include "Platform/PhysicsKit/NxScene.h"

void NxMaterial::loadFromDesc(const NxMaterialDesc& desc)
{
    if (!desc.isValid()) {
        m_Scene.reportError(NxErrorInvalidParameter, "NxMaterial::loadFromDesc: the material descriptor is invalid",
                            __FILE__, __LINE__);
        return;
    }
    m_Desc = desc;
}
