/*
 * Collects canvas elements that need work in two queues and rebuilds them when the canvases are
 * about to render. Other code only registers elements; creating the instance subscribes a handler,
 * which later runs the layout stages over one queue and the graphic stages over the other. Two
 * flags tell which queue is being walked, so that the static methods can refuse changes that would
 * disturb the walk. Each queue is emptied after its last stage, so an element must register again
 * for its next rebuild.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasRebuildRegistry.h"

#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Canvas.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Transform.h"

namespace OrvaneEngine::CanvasUI {

namespace {

// The element's text form: its engine object's, else a plain description.
std::string Describe(ICanvasRebuildable* element)
{
    Object* object = element != nullptr ? element->EngineObject() : nullptr;
    if (object == nullptr)
        return element != nullptr ? "a canvas element" : "null";
    return ScriptString::ToUtf8(object->ToString());
}

void LogElementError(const char* what, ICanvasRebuildable* element)
{
    const std::string message = std::string(what) + " (" + Describe(element) + ")";
    Debug::LogErrorMessage(ScriptString::NewUtf8(message.c_str()));
}

// A null transform and a root both give 0; a child of a root's child gives 2.
int32_t CountAncestors(Transform* transform)
{
    if (transform == nullptr)
        return 0;
    int32_t count = 0;
    for (Transform* parent = transform->get_parent(); parent != nullptr; parent = parent->get_parent())
        ++count;
    return count;
}

// Negative when a sits higher in the hierarchy, which puts parents first: depths 1 and 3 give -2.
// Both elements are dereferenced, so null entries must leave the queue before it is sorted.
int CompareByDepth(ICanvasRebuildable* a, ICanvasRebuildable* b)
{
    return CountAncestors(a->GetTransform()) - CountAncestors(b->GetTransform());
}

bool IsNullOrDestroyed(ICanvasRebuildable* element) { return element == nullptr || element->IsDestroyed(); }

// Asked again before each rebuild, because an earlier element's rebuild may destroy a later one
// after the queue was purged. An element without an engine object counts as valid.
bool IsValidForUpdate(ICanvasRebuildable* element)
{
    if (element == nullptr)
        return false;
    Object* object = element->EngineObject();
    return object == nullptr || Object::op_Inequality(object, nullptr);
}

void RunRebuildPassesHandler() { CanvasRebuildRegistry::Instance().RunRebuildPasses(); }

// A script exception is logged with the element's transform as context and goes no further, so one
// failing element does not keep the rest from being rebuilt. Exceptions of other types pass
// through.
void RebuildGuarded(ICanvasRebuildable* element, CanvasRebuildStage stage)
{
    try
    {
        element->Rebuild(stage);
    }
    catch (const ScriptException& raised)
    {
        Debug::LogException(static_cast<System::Exception*>(raised.Object()), element->GetTransform());
    }
}

}  // namespace

CanvasRebuildRegistry::CanvasRebuildRegistry()
{
    Canvas::add_beforeCanvasRender(Canvas::BeforeCanvasRenderHandler::New(&RunRebuildPassesHandler));
}

CanvasRebuildRegistry& CanvasRebuildRegistry::Instance()
{
    static CanvasRebuildRegistry* instance = new CanvasRebuildRegistry();
    return *instance;
}

void CanvasRebuildRegistry::RegisterForLayoutRebuild(ICanvasRebuildable* element)
{
    // An element queued while the layout stages run joins the stage in progress and the later
    // ones, but not those already over: queued in Layout, it gets Layout and AfterLayout. Queued
    // during the graphic stages, it waits for the next run, since the layout queue has been
    // emptied by then.
    if (element != nullptr)
        Instance().m_LayoutQueue.Add(element);
}

void CanvasRebuildRegistry::RegisterForGraphicRebuild(ICanvasRebuildable* element)
{
    CanvasRebuildRegistry& registry = Instance();
    if (registry.m_PerformingGraphicUpdate)
    {
        LogElementError("Trying to add an element for graphic rebuild while the graphic rebuild runs", element);
        return;
    }
    if (element != nullptr)
        registry.m_GraphicQueue.Add(element);
}

void CanvasRebuildRegistry::UnregisterForRebuild(ICanvasRebuildable* element)
{
    static constexpr const char* kRefused = "Trying to remove an element from a rebuild queue while that queue runs";
    CanvasRebuildRegistry& registry = Instance();
    // The two queues are judged separately: during the layout stages the element still leaves the
    // graphic queue, though its removal from the layout queue is refused.
    if (registry.m_PerformingLayoutUpdate)
        LogElementError(kRefused, element);
    else
        registry.m_LayoutQueue.Remove(element);
    if (registry.m_PerformingGraphicUpdate)
        LogElementError(kRefused, element);
    else
        registry.m_GraphicQueue.Remove(element);
}

bool CanvasRebuildRegistry::InLayoutRebuild() { return Instance().m_PerformingLayoutUpdate; }

bool CanvasRebuildRegistry::InGraphicRebuild() { return Instance().m_PerformingGraphicUpdate; }

void CanvasRebuildRegistry::RunRebuildPasses()
{
    // Must come before the sort, whose comparison calls into every element.
    m_LayoutQueue.RemoveAll(&IsNullOrDestroyed);
    m_GraphicQueue.RemoveAll(&IsNullOrDestroyed);

    m_PerformingLayoutUpdate = true;
    m_LayoutQueue.Sort(&CompareByDepth);
    RunStages(m_LayoutQueue, CanvasRebuildStage::BeforeLayout, CanvasRebuildStage::AfterLayout);
    m_LayoutQueue.Clear();

    // Graphic registrations are accepted until the second flag rises, so a layout rebuild can
    // still queue graphics for this same run.
    m_PerformingLayoutUpdate = false;
    m_PerformingGraphicUpdate = true;
    RunStages(m_GraphicQueue, CanvasRebuildStage::BeforeRender, CanvasRebuildStage::LateBeforeRender);
    m_GraphicQueue.Clear();
    m_PerformingGraphicUpdate = false;
}

void CanvasRebuildRegistry::RunStages(Queue& queue, CanvasRebuildStage first, CanvasRebuildStage last)
{
    // Both ends are included, and the whole queue finishes one stage before the next begins: the
    // layout call runs stages 0, 1 and 2.
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        // The count is read again before every element: elements queued
        // during the stage are rebuilt in it.
        for (int32_t j = 0; j < queue.Count(); ++j)
        {
            ICanvasRebuildable* element = queue[j];
            if (IsValidForUpdate(element))
                RebuildGuarded(element, static_cast<CanvasRebuildStage>(stage));
        }
    }
}

}  // namespace OrvaneEngine::CanvasUI
