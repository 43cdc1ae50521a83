/*
 * Serializes the list of always included shaders and registers its manager class. The four
 * transfer methods pass the base class's fields first and then the list under the same name, so
 * that written data, read data and the type tree agree in order. The class callbacks tie the
 * camera registry's lifetime to this class.
 */
#include "Runtime/rendering/GraphicsSettings.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/shading/Shader.h"

namespace {

constexpr int32_t kGraphicsSettingsTypeVersion = 2;

}  // namespace

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(LabelAllocator<PPtr<Shader>>(MemoryLabel::Renderer))
{
}

ClassID GraphicsSettings::GetClassID() const { return ClassIDs::GraphicsSettings; }

void GraphicsSettings::TransferWrite(BinaryWriteTransfer& transfer)
{
    GlobalGameManager::TransferWrite(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

void GraphicsSettings::TransferRead(BinaryReadTransfer& transfer)
{
    GlobalGameManager::TransferRead(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

void GraphicsSettings::TransferReferences(ReferenceRemapTransfer& transfer)
{
    // Passing the list here lets the remapping reach the shader references it holds.
    GlobalGameManager::TransferReferences(transfer);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

void GraphicsSettings::TransferTypeTree(TypeTreeTransfer& transfer)
{
    GlobalGameManager::TransferTypeTree(transfer);
    // The version goes into the type tree only; the binary read and write methods do not transfer
    // it.
    transfer.SetNodeVersion(kGraphicsSettingsTypeVersion);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

void DeclareGraphicsSettingsClass()
{
    // The base class is declared before the record that names it as parent.
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::GraphicsSettings, ClassIDs::GlobalGameManager, "GraphicsSettings",
                           sizeof(GraphicsSettings), &ProduceObject<GraphicsSettings>, false);
}

void InitializeGraphicsSettingsClass() { CreateCameraRegistry(); }

void CleanupGraphicsSettingsClass() { DestroyCameraRegistry(); }
