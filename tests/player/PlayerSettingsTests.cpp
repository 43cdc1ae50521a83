/*
 * Checks how the player settings are stored, read back, described and used. The serialization
 * tests compare the object's bytes with an image built by hand, field by field, so the image and
 * the expected name list must both follow the serialized order. The other tests set fields
 * directly and check what the accessors, the consistency check and the default cursor make of
 * them. The fixture creates a registered settings object but does not put it in its manager slot;
 * tests that look it up globally do that first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/CursorState.h"
#include "Runtime/persistence/FieldRenameRegistry.h"
#include "Runtime/persistence/GenerateIDFunctor.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/player/PlayerSettings.h"
#include "tests/ConsoleCapture.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

Bytes NewSettingsBytes() { return Bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)}; }

// A little-endian object data image built field by field.
struct Image {
    std::vector<uint8_t> bytes;

    // Appends the lowest byte first, so 1024 becomes 00 04 00 00. The cast to unsigned makes the
    // shifts of a negative value well defined: -1 gives four FF bytes.
    Image& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Copies the bit pattern rather than converting the number, so 3.5 is not cut to 3.
    Image& F32(float value)
    {
        int32_t raw;
        std::memcpy(&raw, &value, 4);
        return I32(raw);
    }
    // Takes one byte and adds no padding, so neighbouring flags pack together; the caller ends
    // each group with Align.
    Image& Bool(bool value)
    {
        bytes.push_back(value ? 1 : 0);
        return *this;
    }
    // Pads with zeros to the next multiple of four, counted from the start of the image. Seven
    // flags after an aligned position get one zero; an aligned image gets none.
    Image& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // Stores the length, then the characters without a terminator, then padding. The 23 characters
    // of the default bundle identifier take 4 + 23 + 1 = 28 bytes; an empty text is just its four
    // length bytes.
    Image& Text(const std::string& text)
    {
        I32(static_cast<int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    Bytes ToBytes() const
    {
        Bytes out = NewSettingsBytes();
        out.assign(bytes.begin(), bytes.end());
        return out;
    }
};

// The serialized image of a default PlayerSettings, with the web screen width
// and the two converted fields as parameters.
Image DefaultImage(int32_t targetIOSGraphics = -1, int32_t targetResolution = 0, int32_t webScreenWidth = 960)
{
    Image image;
    image.Bool(false).Align();                                       // AndroidProfiler
    // In serialized order these are defaultScreenOrientation, targetDevice, targetGlesGraphics,
    // the two converted fields and accelerometerFrequency. Six whole integers leave the image
    // aligned, so Align adds nothing here.
    image.I32(4).I32(2).I32(1).I32(targetIOSGraphics).I32(targetResolution).I32(60).Align();
    image.Text("").Text("");                                         // companyName, productName
    image.I32(0).I32(0);                                             // defaultCursor
    image.F32(0).F32(0);                                             // cursorHotspot
    image.I32(1024).I32(768).I32(webScreenWidth).I32(600);           // screen sizes
    image.I32(1).I32(1).I32(0);                                      // rendering path, mobile path, colour space
    image.Bool(true).Bool(false).Bool(true).Bool(false).Align();     // MT, mobile MT, DX11, stereo
    image.I32(-1).I32(-1).I32(1);                                    // activity indicators, resolution dialog
    for (int i = 0; i < 7; ++i)                                      // autorotate x4, OS autorotation, buffers x2
        image.Bool(true);
    image.Align();
    // Runs from defaultIsFullScreen to visibleInBackground. The flags that are on are
    // defaultIsFullScreen, defaultIsNativeResolution, enableHWStatistics and usePlayerLog. The 19
    // bytes are padded to 20.
    const bool group[19] = {true, true, false, false, false, false, true, true, false, false,
                            false, false, false, false, false, false, false, false, false};
    for (bool value : group)
        image.Bool(value);
    image.Align();
    image.I32(2).I32(1).Bool(false).Align();                         // mac, d3d9, d3d11 exclusive
    image.I32(0).Bool(false).Bool(false).Align();                    // speech DB, head orientation, guest
    image.I32(0);                                                    // videoMemoryForVertexBuffers
    for (int i = 0; i < 5; ++i)                                      // aspect ratios
        image.Bool(true);
    image.Align();
    image.Text("com.Company.ProductName");
    image.Bool(false).Bool(false).Align();                           // metro options
    return image;
}

// Replaces every reference by id + 1000 and counts the visits.
class ShiftingFunctor : public GenerateIDFunctor {
public:
    InstanceID GenerateInstanceID(InstanceID id, int32_t) override
    {
        ++visits;
        return id + 1000;
    }
    int visits = 0;
};

class PlayerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartObjectRuntime();
        settings = static_cast<PlayerSettings*>(
            Object::CreateByClassID(ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(settings, nullptr);
    }

    // Not a plain read: writing also converts old graphics and resolution numbers in the settings
    // object itself.
    Bytes Written()
    {
        Bytes bytes = NewSettingsBytes();
        WriteObjectToBytes(*settings, bytes, 0);
        return bytes;
    }

    PlayerSettings* settings = nullptr;
};

// Lists direct children only, in tree order, so the x and y inside cursorHotspot do not show up in
// the list for the whole object.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.emplace_back(child.m_Name.c_str());
    return names;
}

}  // namespace

// The hand-built image is checked for its size too, so a slip in DefaultImage is reported as such
// before the bytes are compared.
TEST_F(PlayerSettingsTest, ADefaultManagerSerializesTo188BytesInTableOrder)
{
    const Bytes written = Written();
    EXPECT_EQ(written.size(), 188u);
    const Image expected = DefaultImage();
    ASSERT_EQ(expected.bytes.size(), 188u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected.bytes);
}

// Each value set here differs from its default, so a field that was skipped on reading would show.
// The company name has 13 characters and needs three bytes of padding; if reading missed them, all
// later fields would shift. Two untouched neighbours, prepareIOSForRecording and the 16:9 ratio,
// must keep their defaults.
TEST_F(PlayerSettingsTest, ReadingGivesBackEveryFieldAndReadsAlignedGroups)
{
    settings->companyName = "Orvane Racing";
    settings->defaultScreenOrientation = 3;
    settings->cursorHotspot = Vector2f(3.5f, -2.0f);
    settings->overrideIPodMusic = true;
    settings->xboxEnableGuest = true;
    settings->m_SupportedAspectRatios.supported[PlayerSettings::AspectRatios::k16by10] = false;
    settings->iPhoneBundleIdentifier = "com.orvane.racing";
    settings->metroEnableLowLatencyPresentationAPI = true;
    const Bytes written = Written();

    PlayerSettings* copy = static_cast<PlayerSettings*>(
        Object::CreateByClassID(ClassIDs::PlayerSettings, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    // Created after the copy, to check that the read itself prints nothing.
    ConsoleCapture console;
    ReadObjectFromBytes(*copy, written, 0);
    EXPECT_EQ(ConsoleCapture::Text(), "");
    EXPECT_EQ(copy->companyName, "Orvane Racing");
    EXPECT_EQ(copy->defaultScreenOrientation, 3);
    EXPECT_EQ(copy->cursorHotspot, Vector2f(3.5f, -2.0f));
    EXPECT_TRUE(copy->overrideIPodMusic);
    EXPECT_FALSE(copy->prepareIOSForRecording);
    EXPECT_TRUE(copy->xboxEnableGuest);
    EXPECT_FALSE(copy->m_SupportedAspectRatios.supported[PlayerSettings::AspectRatios::k16by10]);
    EXPECT_TRUE(copy->m_SupportedAspectRatios.supported[PlayerSettings::AspectRatios::k16by9]);
    EXPECT_EQ(copy->iPhoneBundleIdentifier, "com.orvane.racing");
    EXPECT_TRUE(copy->metroEnableLowLatencyPresentationAPI);
    DestroyObjectAndFree(copy);
}

// Reading turns graphics 9000 into 4, and resolution 1 into 6 and 2 into 0. The other stored
// numbers tried here pass through unchanged, including -1 for graphics.
TEST_F(PlayerSettingsTest, OldGraphicsAndResolutionNumbersReadAsCurrentOnes)
{
    struct Case {
        int32_t storedGraphics;
        int32_t storedResolution;
        int32_t graphics;
        int32_t resolution;
    };
    const Case cases[] = {
        {9000, 1, 4, 6},
        {-1, 2, -1, 0},
        {3, 3, 3, 3},
        {4, 0, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.storedGraphics << " / " << c.storedResolution);
        ReadObjectFromBytes(*settings, DefaultImage(c.storedGraphics, c.storedResolution).ToBytes(), 0);
        EXPECT_EQ(settings->targetIOSGraphics, c.graphics);
        EXPECT_EQ(settings->targetResolution, c.resolution);
    }
}

// The bytes keep 9000 and 1, while the object holds 4 and 6 afterwards. Converting first would
// change the stored data.
TEST_F(PlayerSettingsTest, WritingStoresTheValueBeforeConvertingTheOneInMemory)
{
    settings->targetIOSGraphics = 9000;
    settings->targetResolution = 1;
    const Bytes written = Written();
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), DefaultImage(9000, 1).bytes);
    EXPECT_EQ(settings->targetIOSGraphics, 4);
    EXPECT_EQ(settings->targetResolution, 6);
}

// A rename is useful only if its target exists, so each new name is also looked up in the type
// tree. The class init callbacks run before the registry is used.
TEST_F(PlayerSettingsTest, DataStoredUnderTheOldWebScreenNamesFillsTheRenamedFields)
{
    CallClassInitCallbacks();
    ASSERT_NE(GetFieldRenameRegistry(), nullptr);
    TypeTree tree;
    BuildTypeTree(*settings, tree, 0);
    for (const char* oldName : {"defaultWebScreenWidth", "defaultWebScreenHeight"})
    {
        const char* newName = GetFieldRenameRegistry()->FindNewName("PlayerSettings", oldName);
        ASSERT_NE(newName, nullptr) << oldName;
        EXPECT_NE(FindTypeTreeChild(tree, newName), nullptr) << newName;
    }
    // The old tools stored the field at the same place under its old name.
    ReadObjectFromBytes(*settings, DefaultImage(-1, 0, 800).ToBytes(), 0);
    // The image carries values without names, so 800 is found by its position alone; 600 is the
    // fixed height in DefaultImage.
    EXPECT_EQ(settings->defaultScreenWidthWeb, 800);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600);
}

// Stored names can differ from the member names, as "Override IPod Music" does for
// overrideIPodMusic. Adding, moving or renaming a serialized field means changing this list and,
// for its bytes, DefaultImage.
TEST_F(PlayerSettingsTest, DeclaresItsFieldsInSerializedOrder)
{
    TypeTree tree;
    BuildTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.m_Type, "PlayerSettings");
    EXPECT_EQ(tree.m_Version, 3);
    const std::vector<std::string> expected = {
        "AndroidProfiler", "defaultScreenOrientation", "targetDevice", "targetGlesGraphics", "targetIOSGraphics",
        "targetResolution", "accelerometerFrequency", "companyName", "productName", "defaultCursor", "cursorHotspot",
        "defaultScreenWidth", "defaultScreenHeight", "defaultScreenWidthWeb", "defaultScreenHeightWeb",
        "m_RenderingPath", "m_MobileRenderingPath", "m_ActiveColorSpace", "m_MTRendering", "m_MobileMTRendering",
        "m_UseDX11", "m_Stereoscopic3D", "iosShowActivityIndicatorOnLoading", "androidShowActivityIndicatorOnLoading",
        "displayResolutionDialog", "allowedAutorotateToPortrait", "allowedAutorotateToPortraitUpsideDown",
        "allowedAutorotateToLandscapeRight", "allowedAutorotateToLandscapeLeft", "useOSAutorotation",
        "use32BitDisplayBuffer", "use24BitDepthBuffer", "defaultIsFullScreen", "defaultIsNativeResolution",
        "runInBackground", "captureSingleScreen", "Override IPod Music", "Prepare IOS For Recording",
        "enableHWStatistics", "usePlayerLog", "stripPhysics", "forceSingleInstance", "resizableWindow",
        "reservedBool", "gpuSkinning", "xboxPIXTextureCapture", "xboxEnableAvatar", "xboxEnableKinect",
        "xboxEnableKinectAutoTracking", "xboxEnableFitness", "visibleInBackground", "macFullscreenMode",
        "d3d9FullscreenMode", "d3d11ForceExclusiveMode", "xboxSpeechDB", "xboxEnableHeadOrientation",
        "xboxEnableGuest", "videoMemoryForVertexBuffers", "m_SupportedAspectRatios", "iPhoneBundleIdentifier",
        "metroEnableIndependentInputSource", "metroEnableLowLatencyPresentationAPI"};
    EXPECT_EQ(ChildNames(tree), expected);

    const TypeTree* hotspot = FindTypeTreeChild(tree, "cursorHotspot");
    ASSERT_NE(hotspot, nullptr);
    EXPECT_EQ(hotspot->m_Type, "Vector2f");
    EXPECT_EQ(ChildNames(*hotspot), (std::vector<std::string>{"x", "y"}));
    const TypeTree* ratios = FindTypeTreeChild(tree, "m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    EXPECT_EQ(ratios->m_Type, "AspectRatios");
    EXPECT_EQ(ChildNames(*ratios), (std::vector<std::string>{"4:3", "5:4", "16:10", "16:9", "Others"}));
    EXPECT_EQ(FindTypeTreeChild(tree, "defaultCursor")->m_Type, "PPtr<Texture2D>");
    EXPECT_EQ(FindTypeTreeChild(tree, "xboxSpeechDB")->m_Type, "unsigned int");
}

// The visit count shows that no second reference is offered for remapping, and 42 becoming 1042
// shows that the functor's answer is written back.
TEST_F(PlayerSettingsTest, ReferenceRemapVisitsOnlyTheDefaultCursor)
{
    settings->defaultCursor.SetInstanceID(42);
    ShiftingFunctor functor;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    settings->TransferReferences(remap);
    EXPECT_EQ(functor.visits, 1);
    EXPECT_EQ(settings->defaultCursor.GetInstanceID(), 1042);
}

// Orientations 0 to 3 stand for portrait, upside down, landscape right and landscape left. The
// flags alternate, so reading a neighbour's flag gives the wrong answer. Values just outside the
// range, 4 and -1, are refused with one error each.
TEST_F(PlayerSettingsTest, AutorotationFollowsTheFlagsAndRefusesOtherOrientations)
{
    settings->allowedAutorotateToPortrait = true;
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeRight = true;
    settings->allowedAutorotateToLandscapeLeft = false;
    struct Case {
        int32_t orientation;
        bool allowed;
        size_t errors;
    };
    const Case cases[] = {{0, true, 0}, {1, false, 0}, {2, true, 0}, {3, false, 0}, {4, false, 1}, {-1, false, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // Made anew for each case, so an error from one orientation is not counted for the next.
        ConsoleCapture console;
        EXPECT_EQ(settings->GetAutorotationAllowed(c.orientation), c.allowed);
        EXPECT_EQ(ConsoleCapture::Count("orientation out of range"), c.errors) << ConsoleCapture::Text();
    }
}

// The path is held to 0 through 2 and the colour space to 0 through 1: 5 becomes 2 and -3 becomes
// 0. ActiveColorSpace() returns 0 even while the stored field is 1.
TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColourSpaceWhichIsAlwaysGamma)
{
    struct Case {
        int32_t path;
        int32_t space;
        int32_t clampedPath;
        int32_t clampedSpace;
    };
    const Case cases[] = {{5, 2, 2, 1}, {-1, -3, 0, 0}, {1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        settings->m_RenderingPath = c.path;
        settings->m_ActiveColorSpace = c.space;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_RenderingPath, c.clampedPath);
        EXPECT_EQ(settings->m_ActiveColorSpace, c.clampedSpace);
        EXPECT_EQ(settings->ActiveColorSpace(), 0);
    }
}

// Preparing for recording decides the category first, giving 4 with or without the override;
// otherwise the override gives 2 and neither option gives 1. Mixing depends on the override alone
// and is its opposite.
TEST_F(PlayerSettingsTest, AudioCategoryAndMixingFollowTheTwoAudioOptions)
{
    struct Case {
        bool overrideMusic;
        bool prepareRecording;
        int32_t category;
        bool mix;
    };
    const Case cases[] = {{false, false, 1, true}, {true, false, 2, false}, {false, true, 4, true}, {true, true, 4, false}};
    for (const Case& c : cases)
    {
        settings->overrideIPodMusic = c.overrideMusic;
        settings->prepareIOSForRecording = c.prepareRecording;
        EXPECT_EQ(settings->GetAudioCategory(), c.category);
        EXPECT_EQ(settings->GetMixWithOtherAudio(), c.mix);
    }
}

// The slot starts empty, so the pointer lookup gives null until the object is registered there.
// absoluteURL is not among the serialized fields, so it is checked here on a new object.
TEST_F(PlayerSettingsTest, IsFoundThroughManagerSlotZero)
{
    EXPECT_EQ(PlayerSettingsIfLoaded(), nullptr);
    SetManagerSlot(kPlayerSettingsSlot, settings);
    EXPECT_EQ(PlayerSettingsIfLoaded(), settings);
    EXPECT_EQ(&PlayerSettingsInstance(), settings);
    EXPECT_EQ(settings->GetMobileRenderingPath(), 1);
    EXPECT_STREQ(Object::GetClassNameByID(ClassIDs::PlayerSettings), "PlayerSettings");
    EXPECT_TRUE(Object::IsDerivedFrom(ClassIDs::PlayerSettings, ClassIDs::GlobalGameManager));
    EXPECT_TRUE(settings->absoluteURL.empty());
}

// ApplyDefaultCursor is static and finds the settings through the manager slot, so the valid
// texture set above has no effect until the slot is filled. After that, waking with mode 0 still
// changes nothing, while mode 2 sets the default cursor with its hotspot and makes it the current
// one.
TEST_F(PlayerSettingsTest, TheDefaultCursorIsAppliedOnlyFromLoadedSettingsWithAResolvableTexture)
{
    Object* texture =
        Object::CreateByClassID(ClassIDs::Texture2D, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register);
    ASSERT_NE(texture, nullptr);
    settings->defaultCursor.SetInstanceID(texture->GetInstanceID());
    settings->cursorHotspot = Vector2f(4.0f, 6.0f);

    // Not loaded yet: nothing.
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_FALSE(GetCursorState().IsDefaultDefined());

    SetManagerSlot(kPlayerSettingsSlot, settings);
    // Awakenings other than modes 1 and 2 leave the cursor to the graphics start-up.
    settings->OnAwake(0);
    EXPECT_FALSE(GetCursorState().IsDefaultDefined());
    settings->OnAwake(2);
    ASSERT_TRUE(GetCursorState().IsDefaultDefined());
    EXPECT_EQ(GetCursorState().GetDefault().texture, texture->GetInstanceID());
    EXPECT_EQ(GetCursorState().GetDefault().hotspotX, 4.0f);
    EXPECT_EQ(GetCursorState().GetDefault().hotspotY, 6.0f);
    EXPECT_EQ(GetCursorState().GetCurrent().texture, texture->GetInstanceID());
}

// Id 0 is the null reference, while 12345 and -77 match no object. Each id is tried both through
// the direct call and through waking with mode 1, which would apply a valid cursor; neither may
// define a default or print anything.
TEST_F(PlayerSettingsTest, ANullUnresolvableOrNonTextureDefaultCursorSetsNothingAndSaysNothing)
{
    SetManagerSlot(kPlayerSettingsSlot, settings);
    ConsoleCapture console;
    // The settings object itself stands for a reference to an object that is not a texture.
    for (InstanceID id : {0, 12345, -77, settings->GetInstanceID()})
    {
        settings->defaultCursor.SetInstanceID(id);
        PlayerSettings::ApplyDefaultCursor();
        settings->OnAwake(1);
    }
    EXPECT_FALSE(GetCursorState().IsDefaultDefined());
    EXPECT_EQ(ConsoleCapture::Text(), "");
}
