/*
 * Checks how renames of stored fields are recorded and looked up, first with hand-made
 * registrations and then with those the engine classes make. The registry exists from
 * RunRuntimeInitCallbacks to RunRuntimeCleanupCallbacks, so the fixture brackets its tests with
 * that pair, while the lifetime test also looks at the state before and after. The helpers copy
 * registry contents into vectors of strings, which lets expectations compare texts in registry
 * order instead of pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// Gives the recorded old names in the set's own order. The registry must exist, since the pointer
// to it is used unchecked.
Names OldNames(const char* className, const char* newName)
{
    Names names;
    // An unknown key yields a null set, which leaves the result empty, so "no such key" compares
    // equal to an empty list.
    if (const FieldRenameRegistry::OldNameSet* set = GetFieldRenameRegistry()->FindOldNames(className, newName))
        names.assign(set->begin(), set->end());
    return names;
}

// Every (class, new name) key in registry order.
Names AllKeys()
{
    Names keys;
    // A key is the pair of class and new name; ("a", "Y") comes out as "a.Y".
    for (const auto& [key, oldNames] : GetFieldRenameRegistry()->Entries())
        keys.push_back(std::string(key.first) + "." + key.second);
    return keys;
}

// The keys besides those the runtime initialise callbacks recorded (the
// animation constants record theirs there).
class FieldRenameTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        // Taken after the callbacks and before the test body registers anything. Any earlier, and
        // the runtime's own renames would show up in Keys().
        m_AtStart = AllKeys();
    }
    void TearDown() override { RunRuntimeCleanupCallbacks(); }

    // Filters by key alone and keeps registry order. An old name added to a key that was there at
    // the start would not be seen here.
    Names Keys() const
    {
        Names keys;
        for (const std::string& key : AllKeys())
            if (std::find(m_AtStart.begin(), m_AtStart.end(), key) == m_AtStart.end())
                keys.push_back(key);
        return keys;
    }

private:
    Names m_AtStart;
};

TEST_F(FieldRenameTest, TheSameRenameTwiceIsKeptOnce)
{
    // Equal texts in different buffers are the same name.
    char className[] = "Camera";
    char oldName[] = "is ortho graphic";
    char newName[] = "orthographic";
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    // The arrays hold the same texts at other addresses. A registry comparing pointers would end
    // up with a second key or a second old name.
    RegisterFieldRename(className, oldName, newName);
    EXPECT_EQ(Names{"is ortho graphic"}, OldNames("Camera", "orthographic"));
    EXPECT_EQ(Names{"Camera.orthographic"}, Keys());
}

TEST_F(FieldRenameTest, KeysAndOldNamesAreOrderedBytewise)
{
    // Registered out of order on purpose. The class decides first and the new name second, with
    // capitals before small letters: 'B' is 0x42, 'a' 0x61, 'b' 0x62. The three renames to "n" in
    // class "b" share one key and are sorted inside its set by the same rule.
    RegisterFieldRename("b", "z", "n");
    RegisterFieldRename("a", "old", "y");
    RegisterFieldRename("B", "x", "n");
    RegisterFieldRename("a", "old", "Y");
    RegisterFieldRename("b", "a", "n");
    RegisterFieldRename("b", "Z", "n");
    EXPECT_EQ((Names{"B.n", "a.Y", "a.y", "b.n"}), Keys());
    EXPECT_EQ((Names{"Z", "a", "z"}), OldNames("b", "n"));
}

TEST_F(FieldRenameTest, LookupByOldName)
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("Mesh", "m_Old", "m_New");
    const FieldRenameRegistry& registry = *GetFieldRenameRegistry();
    EXPECT_STREQ("m_Mesh", registry.FindNewName("MeshFilter", "m_LodMesh"));
    // "Mesh" has a rename of its own but not from this old name, so a hit here would mean that one
    // class answers for another.
    EXPECT_EQ(nullptr, registry.FindNewName("Mesh", "m_LodMesh"));
    // One letter short of the registered class: a prefix is no match.
    EXPECT_EQ(nullptr, registry.FindNewName("MeshFilte", "m_LodMesh"));
    // Each lookup accepts one side of the rename only: a new name is not found as an old one here,
    // nor an old name as a new one in the FindOldNames call below.
    EXPECT_EQ(nullptr, registry.FindNewName("MeshFilter", "m_Mesh"));
    EXPECT_EQ(nullptr, registry.FindNewName("MeshFilter", nullptr));
    EXPECT_EQ(nullptr, registry.FindOldNames("MeshFilter", "m_LodMesh"));
}

// Uses no fixture because it needs the time before the initialise callbacks, when the registry
// pointer is still null.
TEST(FieldRenameLifetime, RegisteringWithoutARegistryIsReportedAndIgnored)
{
    GetAllocationManager().ThreadInitialize();
    EXPECT_EQ(nullptr, GetFieldRenameRegistry());
    {
        ConsoleCapture console;
        RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
        EXPECT_NE(std::string::npos, ConsoleCapture::Text().find("no field rename registry"));
    }
    RunRuntimeInitCallbacks();
    // Stops the test on failure, as the lines below go through the pointer.
    ASSERT_NE(nullptr, GetFieldRenameRegistry());
    // Only the runtime initialise callbacks' own renames are there.
    EXPECT_EQ(nullptr, GetFieldRenameRegistry()->FindOldNames("Camera", "orthographic"));
    const Names atStart = AllKeys();
    {
        ConsoleCapture console;
        RegisterFieldRename(nullptr, "a", "b");
        EXPECT_NE(std::string::npos, ConsoleCapture::Text().find("must not be null"));
        // The whole key list is compared, so a key added under any name by the rejected call would
        // be noticed.
        EXPECT_EQ(atStart, AllKeys());
    }
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(nullptr, GetFieldRenameRegistry());
}

// The engine's classes record their renames when they are initialised; the
// animation constants, which are no classes, when the runtime is.
TEST(FieldRenameClasses, ClassInitialisationRecordsTheEngineRenames)
{
    StartObjectRuntime();
    CallClassInitCallbacks();
    struct Case {
        const char* className;
        const char* oldName;
        const char* newName;
    };
    const Case cases[] = {
        {"Camera", "is ortho graphic", "orthographic"},
        {"Projector", "m_IsOrthoGraphic", "m_Orthographic"},
        {"Projector", "m_OrthoGraphicSize", "m_OrthographicSize"},
        {"RenderSettings", "m_Ambient", "m_AmbientLight"},
        {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
        {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
        {"MeshFilter", "m_LodMesh", "m_Mesh"},
        {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
        {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"GUISkin", "customStyles", "m_CustomStyles"},
        {"ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
        {"RectTransform", "m_Position", "m_AnchoredPosition"},
        {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
        {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
        {"AnimationClip", "m_UseCompression", "m_Compressed"},
        {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
        {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
        {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
        {"StateConstant", "m_ID", "m_PathID"},
        {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
        {"PhysicMaterial", "bouncyness", "bounciness"},
        {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
    };
    for (const Case& c : cases)
    {
        // Compares the complete set, so a second old name for the same field fails too.
        EXPECT_EQ(Names{c.oldName}, OldNames(c.className, c.newName)) << c.className << "." << c.newName;
        EXPECT_STREQ(c.newName, GetFieldRenameRegistry()->FindNewName(c.className, c.oldName));
    }
    // The rows all have different keys, so equal counts mean that the registry holds nothing
    // beyond the table. A new engine rename therefore needs a row here.
    EXPECT_EQ(std::size(cases), GetFieldRenameRegistry()->Entries().size());
    // The same field name in two classes makes two keys.
    EXPECT_NE(GetFieldRenameRegistry()->FindOldNames("MeshFilter", "m_Mesh"),
              GetFieldRenameRegistry()->FindOldNames("SkinnedMeshRenderer", "m_Mesh"));
}

}  // namespace
