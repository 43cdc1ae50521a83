#pragma once

// The engine's script classes the field serializer knows by name, and a
// fixture with an awake script manager. Include it from exactly one source
// file per test program: it registers the classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptDelegate.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "core/objects/ObjectTestSupport.h"

namespace OrvaneEngine {

struct Vector2 {
    float x, y;
};
struct Vector3 {
    float x, y, z;
};
struct Vector4 {
    float x, y, z, w;
};
struct Quaternion {
    float x, y, z, w;
};
struct Rect {
    float m_XMin, m_YMin, m_Width, m_Height;
};
struct Matrix4x4 {
    float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
};
struct Bounds {
    Vector3 m_Center;
    Vector3 m_Extents;
};
struct Color {
    float r, g, b, a;
};
struct Color32 {
    uint8_t r, g, b, a;
};
struct LayerMask {
    int32_t m_Mask;
};

class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};
class ScriptableObject : public Object {};
class Transform : public Component {};
class SerializePrivateVariables : public System::Attribute {};
class ISerializationCallbackReceiver : public ScriptObject {};

// Keeps the native values of the special classes until the program ends.
template <class Native>
Native* NewKeptNative()
{
    static std::vector<std::unique_ptr<Native>> kept;
    kept.push_back(std::make_unique<Native>());
    return kept.back().get();
}

// The special classes: the native value's pointer right after the header.
class AnimationCurve : public ScriptObject {
public:
    AnimationCurve() : m_Ptr(NewKeptNative<::AnimationCurve>()) {}
    ::AnimationCurve* m_Ptr;
};
class Gradient : public ScriptObject {
public:
    Gradient() : m_Ptr(NewKeptNative<::Gradient>()) {}
    ::Gradient* m_Ptr;
};
class RectOffset : public ScriptObject {
public:
    RectOffset() : m_Ptr(NewKeptNative<::RectOffset>()) {}
    ::RectOffset* m_Ptr;
};
class GUIStyle : public ScriptObject {
public:
    GUIStyle() : m_Ptr(NewKeptNative<::GUIStyle>()) {}
    ::GUIStyle* m_Ptr;
    int32_t afterDeserializeCalls = 0;
    void InternalOnAfterDeserialize() { ++afterDeserializeCalls; }
};

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector2, FIELD(x), FIELD(y));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector3, FIELD(x), FIELD(y), FIELD(z));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Vector4, FIELD(x), FIELD(y), FIELD(z), FIELD(w));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Quaternion, FIELD(x), FIELD(y), FIELD(z), FIELD(w));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Rect, PRIVATE_FIELD(m_XMin), PRIVATE_FIELD(m_YMin), PRIVATE_FIELD(m_Width),
                     PRIVATE_FIELD(m_Height));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Matrix4x4, FIELD(m00), FIELD(m10), FIELD(m20), FIELD(m30), FIELD(m01), FIELD(m11),
                     FIELD(m21), FIELD(m31), FIELD(m02), FIELD(m12), FIELD(m22), FIELD(m32), FIELD(m03), FIELD(m13),
                     FIELD(m23), FIELD(m33));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Bounds, PRIVATE_FIELD(m_Center), PRIVATE_FIELD(m_Extents));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::Color32, FIELD(r), FIELD(g), FIELD(b), FIELD(a));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::LayerMask, PRIVATE_FIELD(m_Mask));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptableObject, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Transform, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::SerializePrivateVariables, System::Attribute);
ORVANE_SCRIPT_INTERFACE(OrvaneEngine::ISerializationCallbackReceiver, ABSTRACT_METHOD(OnBeforeSerialize, void()),
                        ABSTRACT_METHOD(OnAfterDeserialize, void()));
ORVANE_SCRIPT_CLASS(OrvaneEngine::AnimationCurve, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Gradient, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::RectOffset, System::Object, PRIVATE_FIELD(m_Ptr));
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIStyle, System::Object, PRIVATE_FIELD(m_Ptr), METHOD(InternalOnAfterDeserialize));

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
        ConsoleCapture quiet;  // classes the tests do not need are reported missing
        m_Manager->OnAwake(1);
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
