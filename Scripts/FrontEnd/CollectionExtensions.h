#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"

namespace FrontEnd {

// Helpers over lists and child objects for any element type.
class CollectionExtensions {
public:
    // A random integer in [0, n).
    using Draw = std::function<int32_t(int32_t n)>;

    // Reorders the list in place (Fisher-Yates from the end) with a new
    // generator seeded from the clock; fewer than two elements draw nothing.
    // A null list raises a null-reference error.
    template <class T>
    static void Shuffle(System::Collections::Generic::List<T>* list)
    {
        Shuffle(list, ClockSeededDraw());
    }
    template <class T>
    static void Shuffle(System::Collections::Generic::List<T>* list, const Draw& draw)
    {
        RequireNotNull(list);
        for (int32_t n = list->get_Count(); n >= 2; --n)
            std::swap((*list)[draw(n)], (*list)[n - 1]);
    }

    // The T components of each direct child of go, in child order (not go's
    // own, not deeper descendants'). A null go raises a null-reference error.
    template <class T>
    static Array<T*>* GetComponentsInDirectChildren(OrvaneEngine::GameObject* go)
    {
        OrvaneEngine::Transform* parent = RequireObject(go)->get_transform();
        System::Collections::Generic::List<T*>* found = NewScriptObject<System::Collections::Generic::List<T*>>();
        for (int32_t c = 0; c < parent->get_childCount(); ++c) {
            Array<T*>* own = parent->GetChild(c)->get_gameObject()->GetComponents<T>();
            for (int32_t i = 0; own != nullptr && i < own->Count(); ++i)
                found->Add((*own)[static_cast<uintptr_t>(i)]);
        }
        Array<T*>* result = Array<T*>::New(found->get_Count());
        for (int32_t i = 0; i < found->get_Count(); ++i)
            (*result)[static_cast<uintptr_t>(i)] = (*found)[i];
        return result;
    }

    // A uniform draw from a new generator seeded from the clock.
    static Draw ClockSeededDraw();

private:
    static void RequireNotNull(const void* value);
    static OrvaneEngine::GameObject* RequireObject(OrvaneEngine::GameObject* go);
};

}  // namespace FrontEnd
