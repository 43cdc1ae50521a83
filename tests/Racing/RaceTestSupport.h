#pragma once

// Race script tests: the script bindings with the game's scripts loaded, and
// helpers that lay out scenes through the script API as the race scripts see
// them.

#include <string>

#include <gtest/gtest.h>

#include "ConsoleCapture.h"
#include "Platform/System/ApplicationFolders.h"
#include "TemporaryFolder.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector3.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace RaceTests {

namespace OE = OrvaneEngine;

inline ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// A new active game object at a world position, under parent when given.
inline OE::GameObject* NewObject(const std::string& name, OE::GameObject* parent = nullptr,
                                 OE::Vector3 position = {})
{
    OE::GameObject* go = OE::GameObject::New(Text(name.c_str()));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    go->get_transform()->set_position(position);
    return go;
}

// The script component T added to the game object (awake when it is active).
template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

inline void ExpectNear(OE::Vector3 actual, OE::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The preferences (the player's saved progress among them) live in a
// documents folder of the test's own.
class RaceScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDocumentsFolder(CoreString(m_Documents.Path().c_str()));
        StartScriptBindings(true);
    }

    TemporaryFolder m_Documents;
};

}  // namespace RaceTests
