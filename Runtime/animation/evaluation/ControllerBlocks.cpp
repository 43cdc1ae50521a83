#include "Runtime/animation/evaluation/ControllerBlocks.h"

namespace gaitwork {

LayerConstant* InitLayerConstant(memory::Allocator&, std::size_t) { return nullptr; }

ControllerMemory* CreateControllerMemory(const ControllerConstant&, const AvatarConstant&, const ValueArrayConstant&,
                                         memory::Allocator&)
{
    return nullptr;
}
void DestroyControllerMemory(ControllerMemory*, memory::Allocator&) {}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant&, const AvatarConstant&, uint32_t,
                                               const ValueArrayConstant&, memory::Allocator&)
{
    return nullptr;
}
void DestroyControllerWorkspace(ControllerWorkspace*, memory::Allocator&) {}

LeafOutputs* CreateLeafOutputs(uint32_t, bool, bool, memory::Allocator&) { return nullptr; }
void DestroyLeafOutputs(LeafOutputs*, memory::Allocator&) {}

} // namespace gaitwork
