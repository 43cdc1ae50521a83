// orvane-test: engine-api
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/BitField.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/Color32.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Takes the bare class name, such as "Vector3": the library and namespace are fixed here. It goes
// through the running script runtime, so it can be called only once SetUp has started it.
ScriptClass* EngineClass(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("OrvaneEngine.dll"), "OrvaneEngine", name);
}

// The offset of a field from the start of its value's data.
int DataOffset(ScriptClass* klass, const char* field, const char* firstField)
{
    // Subtracting the first field's offset cancels whatever the runtime places ahead of the data,
    // so the result can be compared with offsetof on the engine type. Naming the same field twice,
    // as the LayerMask row does, gives 0.
    return ScriptApi::FieldOffset(ScriptApi::ClassFieldByName(klass, field)) -
           ScriptApi::FieldOffset(ScriptApi::ClassFieldByName(klass, firstField));
}

// Whether the awakening reported the engine class missing.
bool ReportedMissing(const std::string& log, const char* name)
{
    const std::string needle = std::string("Unable to find type [OrvaneEngine.dll]OrvaneEngine.") + name;
    // A hit may be only the start of a longer name: looking for Color also matches a report about
    // Color32. The search therefore resumes one character further on until a whole name is found
    // or the log runs out.
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
    {
        const size_t end = at + needle.size();
        // The name is whole if the log ends there or the next character cannot continue an
        // identifier; for Color in "Color32" the next character is '3', so that hit is skipped.
        // The cast is needed because isalnum is undefined for negative char values.
        if (end == log.size() || !(std::isalnum(static_cast<unsigned char>(log[end])) || log[end] == '_'))
            return true;
    }
    return false;
}

// Wakes a ScriptingManager that knows only the engine library and keeps the console text of that
// awakening. The tests then compare three views of the same classes: lookup by name, the manager's
// common classes and the engine's own types.
class EngineApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartSceneRuntime();
        ScriptApi::CurrentDomain();
        m_Manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
        ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
        names.emplace_back("OrvaneEngine.dll");
        // The names must be set before OnAwake, which is the step whose class lookups the tests
        // examine.
        m_Manager->SetAssemblyNames(names);
        ConsoleCapture capture;
        m_Manager->OnAwake(1);
        // The text is copied into the fixture because the capture is local and ends with SetUp,
        // while the tests read the log later.
        m_AwakeLog = ConsoleCapture::Text();
    }

    ScriptingManager* m_Manager = nullptr;
    std::string m_AwakeLog;
};

}  // namespace

// Checks both directions of the class mapping: from a script class to its native class ID, and
// from an engine object to the script class of its wrapper.
TEST_F(EngineApi, ObjectClassesResolveByNameWithTheirBasesAndEngineClasses)
{
    struct Case {
        const char* name;
        // An empty string means that the base is not checked; only the Object row uses it.
        const char* base;
        ClassID nativeClass;
    };
    // The mapping to native IDs is not one to one: ScriptableObject derives directly from Object
    // on the script side, yet shares its native ID with ScriptBehaviour.
    const Case cases[] = {
        {"Object", "", ClassIDs::Object},
        {"Component", "Object", ClassIDs::Component},
        {"Behaviour", "Component", ClassIDs::Behaviour},
        {"ScriptBehaviour", "Behaviour", ClassIDs::ScriptBehaviour},
        {"ScriptableObject", "Object", ClassIDs::ScriptBehaviour},
        {"GameObject", "Object", ClassIDs::GameObject},
        {"Transform", "Component", ClassIDs::Transform},
    };
    for (const Case& c : cases)
    {
        ScriptClass* klass = EngineClass(c.name);
        // An assertion rather than an expectation, so a class that was not found ends the test
        // before the null pointer reaches the calls below.
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_STREQ(ScriptApi::ClassImageName(klass), "OrvaneEngine.dll") << c.name;
        if (*c.base != '\0')
        {
            // Compares class pointers, which relies on repeated lookups of one name giving the
            // same class.
            EXPECT_EQ(ScriptApi::ClassParent(klass), EngineClass(c.base)) << c.name;
        }
        EXPECT_EQ(ScriptClassToNativeClassID(klass), c.nativeClass) << c.name;
    }
    // An engine object of the class is handed to scripts as a wrapper of it.
    GameObject* car = MakeGameObject("Car", false);
    EXPECT_EQ(ScriptApi::ObjectClass(ObjectToScriptWrapper(car)), EngineClass("GameObject"));
    EXPECT_EQ(ScriptApi::ObjectClass(ObjectToScriptWrapper(car->GetTransform())), EngineClass("Transform"));
}

// Script values and engine values must agree byte for byte, so each row compares the total size
// and the distance between two fields, usually the first and the last.
TEST_F(EngineApi, ValueTypesHaveTheEngineTypesLayout)
{
    struct Case {
        const char* name;
        int engineSize;
        // A field and its offset in the engine type.
        const char* firstField;
        const char* field;
        int engineOffset;
    };
    // The two matrix rows pin column-major order. With four floats to a column, m13 is element 1 +
    // 3 * 4 = 13, at byte 52, and m30 is element 3, at byte 12. A row-major layout would swap the
    // two.
    const Case cases[] = {
        {"Vector2", sizeof(Vector2f), "x", "y", offsetof(Vector2f, y)},
        {"Vector3", sizeof(Vector3f), "x", "z", offsetof(Vector3f, z)},
        {"Vector4", sizeof(Vector4f), "x", "w", offsetof(Vector4f, w)},
        {"Quaternion", sizeof(Quaternionf), "x", "w", offsetof(Quaternionf, w)},
        {"Matrix4x4", sizeof(Matrix4x4f), "m00", "m13", 13 * sizeof(float)},
        {"Matrix4x4", sizeof(Matrix4x4f), "m00", "m30", 3 * sizeof(float)},
        {"Rect", sizeof(Rectf), "x", "height", offsetof(Rectf, height)},
        {"Color", sizeof(ColorRGBA), "r", "a", offsetof(ColorRGBA, a)},
        {"Color32", sizeof(ColorRGBA32), "r", "a", 3},
        {"Bounds", sizeof(AABB), "m_Center", "m_Extent", offsetof(AABB, m_Extent)},
        {"LayerMask", sizeof(BitField), "value", "value", 0},
        {"Resolution", sizeof(ScreenManager::Resolution), "width", "refreshRate",
         offsetof(ScreenManager::Resolution, refreshRate)},
    };
    for (const Case& c : cases)
    {
        ScriptClass* klass = EngineClass(c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_TRUE(ScriptApi::ClassIsValueType(klass)) << c.name;
        // Array elements are stored inline, so the element size is the size of the bare value and
        // can be held against sizeof of the engine type.
        EXPECT_EQ(ScriptApi::ClassArrayElementSize(klass), c.engineSize) << c.name;
        EXPECT_EQ(DataOffset(klass, c.field, c.firstField), c.engineOffset) << c.name << "." << c.field;
    }
    // Colour channels in bytes land where the engine keeps them.
    static_assert(sizeof(OrvaneEngine::Color32) == sizeof(ColorRGBA32));
    // Four different bytes, so that any two swapped channels would show in the comparison.
    const OrvaneEngine::Color32 red{0x11, 0x22, 0x33, 0x44};
    ColorRGBA32 engine;
    // A raw copy involves no conversion that could put channels in order. The size assertion above
    // guarantees that reading sizeof(engine) bytes stays inside red.
    std::memcpy(static_cast<void*>(&engine), &red, sizeof(engine));
    EXPECT_EQ(engine, ColorRGBA32(0x11, 0x22, 0x33, 0x44));
}

// The awakening fills a table of classes that engine code uses without a lookup by name. Each
// entry must be the very class that a fresh lookup finds.
TEST_F(EngineApi, TheCommonClassesLookupFindsTheLibrarysClasses)
{
    const CommonScriptClasses& common = m_Manager->GetCommonClasses();
    struct Case {
        const char* name;
        ScriptClass* found;
    };
    const Case cases[] = {
        {"ScriptBehaviour", common.scriptBehaviour}, {"Component", common.component},
        {"ScriptableObject", common.scriptableObject}, {"Vector2", common.vector2},
        {"Vector3", common.vector3}, {"Vector4", common.vector4},
        {"Rect", common.rect}, {"Quaternion", common.quaternion},
        {"Matrix4x4", common.matrix4x4}, {"Bounds", common.bounds},
        {"Resolution", common.resolution}, {"Color", common.color},
        {"Color32", common.color32}, {"LayerMask", common.layerMask},
        {"Object", common.engineObject}, {"SerializeField", common.serializeField},
        {"AnimationCurve", common.animationCurve}, {"Keyframe", common.keyframe},
        {"Particle", common.particle}, {"BoneWeight", common.boneWeight},
        {"Mesh", common.mesh}, {"GUIStyle", common.guiStyle},
        {"RectOffset", common.rectOffset},
        {"AssetBundleRequest", common.assetBundleRequest},
        {"AssetBundleCreateRequest", common.assetBundleCreateRequest},
        {"CacheIndex", common.cacheIndex},
        {"CachedFile", common.cachedFile},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.found, EngineClass(c.name)) << c.name;
        // Needed beside the comparison above, which would also hold if both lookups had given
        // null.
        EXPECT_NE(c.found, nullptr) << c.name;
        // Checks the log as well as the pointer. The whole-name match keeps a report about Color32
        // from counting against Color.
        EXPECT_FALSE(ReportedMissing(m_AwakeLog, c.name)) << c.name;
    }
}
