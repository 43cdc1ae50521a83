#include "Runtime/animation/evaluation/AnimatorEvaluationContext.h"

namespace gaitwork {

AnimatorClipList* CreateAnimatorClipList(const ClipMuscleConstant* const*, uint32_t, memory::Allocator&)
{
    return nullptr;
}
void DestroyAnimatorClipList(AnimatorClipList*, memory::Allocator&) {}

} // namespace gaitwork
