#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/NxMaterialDesc.h"

class NxScene;

// A surface material of one scene, named by its 16-bit index; shapes refer to
// it by that index. Created and released by NxScene.
class NxMaterial : public NxKitObject {
public:
    NxMaterial(NxScene& scene, uint16_t index, const NxMaterialDesc& desc) : m_Scene(scene), m_Index(index), m_Desc(desc) {}

    uint16_t getMaterialIndex() const { return m_Index; }
    NxScene& getScene() const { return m_Scene; }

    // Takes every value of the descriptor; an invalid one is refused (error 1).
    void loadFromDesc(const NxMaterialDesc& desc);
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_Desc; }
    const NxMaterialDesc& desc() const { return m_Desc; }

    void setDirOfAnisotropy(const NxVec3& direction) { m_Desc.dirOfAnisotropy = direction; }
    NxVec3 getDirOfAnisotropy() const { return m_Desc.dirOfAnisotropy; }
    void setFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t getFlags() const { return m_Desc.flags; }
    float getDynamicFriction() const { return m_Desc.dynamicFriction; }
    float getStaticFriction() const { return m_Desc.staticFriction; }
    float getRestitution() const { return m_Desc.restitution; }

private:
    NxScene& m_Scene;
    uint16_t m_Index;
    NxMaterialDesc m_Desc;
};
