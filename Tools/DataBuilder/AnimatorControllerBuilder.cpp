/*
 * Compiles a controller description straight into a controller asset. The compiler allocates from
 * the controller's own arena, so the constant is handed over by pointer and lives as long as that
 * arena keeps it.
 */
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"

#include "Runtime/animation/controller/AnimatorController.h"
#include "Tools/DataBuilder/DataBuilder.h"

bool DescribeAnimatorController(AnimatorController& controller, const ControllerDescription& description)
{
    // The old constant and whatever was built on it go before the arena is reused.
    controller.SetControllerConstant(nullptr, 0);
    // A failed compile returns before the table of strings and the clip list are touched, so those
    // two keep their earlier contents.
    CompiledController compiled;
    if (!CompileController(description, controller.GetConstantAllocator(), compiled))
        return false;
    controller.SetControllerConstant(compiled.constant, compiled.size);
    AnimatorController::TableOfStrings& table = controller.GetTableOfStrings();
    // Cleared first because emplace keeps an existing entry, and an id from an earlier description
    // would hold on to its old name.
    table.clear();
    for (const auto& [id, name] : compiled.tos)
        table.emplace(id, CoreString(name.c_str()));
    controller.GetClipList() = compiled.clips;
    return true;
}

AnimatorController* AddAnimatorController(DataBuilder& builder, const std::string& fileName, const char* name,
                                          const ControllerDescription& description)
{
    auto* controller = builder.Create<AnimatorController>(fileName, ClassIDs::AnimatorController);
    controller->SetName(name);
    return DescribeAnimatorController(*controller, description) ? controller : nullptr;
}
