#pragma once

// The engine's script classes the field serializer knows by name (from the
// script API library: a test file that takes this header says
// "orvane-test: engine-api"), a style that counts its after-read calls, and
// a fixture with an awake script manager. Include it from exactly one source
// file per test program: it registers a class.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/core/curves/AnimationCurve.h"
#include "Runtime/core/curves/Gradient.h"
#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/persistence/scriptfields/ScriptNativeWrapperTypes.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AnimationCurve.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Behaviour.h"
#include "Scripts/EngineApi/Bounds.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Component.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/Gradient.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"
#include "Scripts/EngineApi/ISerializationCallbackReceiver.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Matrix4x4.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "core/objects/ObjectTestSupport.h"

namespace ScriptFieldTests {

// A style that counts the field serializer's after-read calls. Fields
// declared as styles hold it; the serializer calls the hook on the object the
// field holds, which the engine's own style class leaves without one.
class CountingStyle : public OrvaneEngine::GUIStyle {
public:
    int32_t afterDeserializeCalls = 0;
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
};

}  // namespace ScriptFieldTests

ORVANE_SCRIPT_CLASS(ScriptFieldTests::CountingStyle, OrvaneEngine::GUIStyle, METHOD(InternalOnAfterDeserialize));

namespace ScriptFieldTests {

template <class T>
T* NewConstructed()
{
    T* object = NewScriptObject<T>();
    ScriptApi::RunDefaultConstructorLogged(object);
    return object;
}

template <class T>
ScriptClass* ClassOf()
{
    return ScriptClassOf<T*>();
}

// The engine record behind a script curve, gradient, offset or style.
template <class Native>
Native& NativeOf(ScriptObject* script)
{
    return *static_cast<Native*>(SpecialScriptObjectNative(script));
}

// A box of the centre and extent (the engine struct's constructor takes the size).
inline OrvaneEngine::Bounds BoundsOf(OrvaneEngine::Vector3 center, OrvaneEngine::Vector3 extent)
{
    OrvaneEngine::Bounds box;
    box.set_center(center);
    box.set_extent(extent);
    return box;
}

// What a counting style's hook has counted; -1 for any other object.
inline int32_t AfterDeserializeCalls(ScriptObject* style)
{
    if (style == nullptr || ScriptApi::ObjectClass(style) != ClassOf<CountingStyle>())
        return -1;
    return static_cast<CountingStyle*>(style)->afterDeserializeCalls;
}

// A script manager awake over the engine assembly and the game scripts, so
// that the common classes are known.
class ScriptFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        ScriptApi::CurrentDomain();
        Object* object = Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject,
                                                 ObjectCreationMode::Register);
        m_Manager = static_cast<ScriptingManager*>(object);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        names.emplace_back("GameScripts.dll");
        m_Manager->SetAssemblyNames(names);
        {
            ConsoleCapture quiet;  // classes the tests do not need are reported missing
            m_Manager->OnAwake(1);
        }
        // The engine's script classes make and free their records through these.
        RegisterScriptCallablesWithModules();
    }

    void TearDown() override
    {
        for (ScriptAssetCache* cache : m_Caches)
            cache->RemoveReference();
        DestroyObjectAndFree(m_Manager);
    }

    // A script cache of the class, released by the fixture.
    ScriptAssetCache* NewCache(ScriptClass* klass)
    {
        m_Caches.push_back(new ScriptAssetCache(klass, 1));
        return m_Caches.back();
    }

    ScriptingManager* m_Manager = nullptr;
    std::vector<ScriptAssetCache*> m_Caches;
};

// The names of a list's commands from the first one, children included;
// callbacks are written "<before>" and "<after>".
inline std::vector<std::string> CommandNames(const ScriptFieldCommandList& list)
{
    std::vector<std::string> names;
    for (const ScriptFieldCommand& command : list.commands)
    {
        if (command.record.isBeforeSerialize)
            names.emplace_back("<before>");
        else if (command.record.isAfterDeserialize)
            names.emplace_back("<after>");
        else
            names.emplace_back(command.record.fieldName);
    }
    return names;
}

}  // namespace ScriptFieldTests
