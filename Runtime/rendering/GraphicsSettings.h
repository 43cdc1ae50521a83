#pragma once

#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/objects/PPtr.h"

class Shader;

// The project-wide graphics options that are not per quality level (ClassID
// 30, manager slot 6): the shaders always included with the project.
// Serialized after the GlobalGameManager fields (version 2) as
// "m_AlwaysIncludedShaders", a vector of PPtr<Shader>; reading replaces the
// whole list. Its class callbacks make and destroy the camera registry.
// Main thread only.
class GraphicsSettings : public GlobalGameManager {
public:
    using ShaderList = std::vector<PPtr<Shader>, LabelAllocator<PPtr<Shader>>>;

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    const ShaderList& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    void SetAlwaysIncludedShaders(const ShaderList& shaders) { m_AlwaysIncludedShaders = shaders; }

private:
    ShaderList m_AlwaysIncludedShaders;
};

// Register callback: ("GraphicsSettings", 30, base GlobalGameManager).
void DeclareGraphicsSettingsClass();
// Initialise callback: creates the camera registry.
void InitializeGraphicsSettingsClass();
// Clean-up callback: destroys the camera registry.
void CleanupGraphicsSettingsClass();
