#include "Runtime/animation/evaluation/ControllerTransfer.h"

#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"

namespace gaitwork {

namespace {

// After the rename registry, whose callback runs at order 0.
[[maybe_unused]] const bool s_RenameCallbacks =
    (AddRuntimeInitCleanupCallbacks(&RegisterControllerConstantRenames, nullptr, 1),
     AddRuntimeInitCleanupCallbacks(&RegisterStateConstantRenames, nullptr, 1), true);

} // namespace

void RegisterControllerConstantRenames()
{
    RegisterFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterStateConstantRenames() { RegisterFieldRename("StateConstant", "m_ID", "m_PathID"); }

} // namespace gaitwork
