#include "Runtime/animation/evaluation/HumanTransfer.h"

namespace gaitwork {

void WriteHuman(BinaryWriteTransfer&, Human&) {}
void WriteHumanPose(BinaryWriteTransfer&, HumanPose&) {}
Human* ReadHuman(BinaryReadTransfer&, memory::Allocator&) { return nullptr; }
void DestroyHuman(Human*, memory::Allocator&) {}
bool ReadHumanPose(BinaryReadTransfer&, HumanPose&) { return false; }

} // namespace gaitwork
