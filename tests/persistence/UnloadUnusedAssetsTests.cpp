/*
 * Runs UnloadUnusedAssets over small worlds of loaded objects and checks which survive, in what
 * order the others are destroyed and what is printed. Objects come either from Stored, which loads
 * them through an in-memory persistent manager, or from RunTime, which creates them with no file
 * behind them; that difference decides whether a component is a root. Tests link objects through
 * material properties or a MaterialUser, note their instance ids, run the pass under a
 * ConsoleCapture and then look the ids up again. Tests that run several rounds destroy the
 * survivors after each one, because the expected counts cover the whole loaded world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/threads/MainThread.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/persistence/UnloadUnusedAssets.h"
#include "Runtime/persistence/UnusedAssetScan.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture2D.h"
#include "tests/core/objects/ObjectTestSupport.h"

namespace {

// A run-time component that uses one material, registered in place of a
// component class that has no behaviour yet.
class MaterialUser : public Component {
public:
    // The class record is added under this same id, so objects created by the id and objects asked
    // for their class agree.
    static constexpr ClassID kClassID = ClassIDs::OcclusionArea;

    MaterialUser(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
    // This is how the pass learns what the component uses: a reference that is not handed to the
    // transfer here would not be followed, and the material would look unused.
    void TransferReferences(ReferenceRemapTransfer& transfer) override
    {
        Component::TransferReferences(transfer);
        transfer.Transfer(material, "m_Material");
    }

    PPtr<Material> material;
};

// An object whose class id lies outside the class-id space, as classes
// declared beyond the engine's own get.
class OutsideClassAsset : public Object {
public:
    static constexpr ClassID kClassID = 1500;

    OutsideClassAsset(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }
};

// Adds records for the two test classes, each with its size and a producer, so that
// CreateByClassID can build them. SetUp calls it between RegisterClassList and RegisterAllClasses.
// The Component base is declared first because the record of MaterialUser names it as parent.
void DeclareMaterialUserClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(MaterialUser::kClassID, ClassIDs::Component, "OcclusionArea", sizeof(MaterialUser),
                           &ProduceObject<MaterialUser>, false);
    Object::AddClassRecord(OutsideClassAsset::kClassID, ClassIDs::Object, "OutsideClassAsset",
                           sizeof(OutsideClassAsset), &ProduceObject<OutsideClassAsset>, false);
}

class UnloadUnusedAssetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetAllocationManager().ThreadInitialize();
        SetMainThreadID();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        DeclareMaterialUserClass();
        RegisterAllClasses();
        files = std::make_unique<InMemoryPersistentManager>();
    }
    void TearDown() override
    {
        // The slots are emptied before the objects are destroyed, so no slot is left pointing at a
        // freed manager when the next test starts.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerSlot(slot, nullptr);
        LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        // The ids are gathered into a list first, since destroying objects while walking the live
        // set would change it underfoot.
        Object::FindInstanceIDsOfClass(ClassIDs::Object, &ids, false);
        for (InstanceID id : ids)
            DestroyObjectAndFree(Object::FindInstanceID(id));
        // The persistent manager goes last, so it still exists while objects loaded through it are
        // destroyed.
        files.reset();
    }

    // An object "stored in a file": known to the persistent manager under the
    // next stored id and loaded through it.
    template <class T>
    T* Stored(ClassID classID)
    {
        // Stored ids advance in steps of two, so a fresh fixture hands out 2, 4, 6 and so on. The
        // entry in files->stored has to exist before Resolve, which loads the object by looking
        // its id up there.
        const InstanceID id = nextStoredID;
        nextStoredID += 2;
        files->stored[id] = classID;
        return static_cast<T*>(PPtr<Object>::Resolve(id));
    }
    template <class T>
    static T* RunTime(ClassID classID)
    {
        // An id of 0 leaves the choice of the instance id to the object system, and no entry is
        // made in files->stored, so such an object cannot be loaded again once it is destroyed.
        return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    }
    // Only looks the id up among loaded objects and does not load it, so asking about a stored
    // object cannot bring it back. PPtr::Resolve would.
    static bool Alive(InstanceID id) { return Object::FindInstanceID(id) != nullptr; }
    // With no output list the call just returns the number of loaded objects.
    static int LoadedCount() { return Object::FindObjectsOfClass(ClassIDs::Object, nullptr, false); }

    std::unique_ptr<InMemoryPersistentManager> files;
    InstanceID nextStoredID = 2;
};

std::string UnloadLine(int unloaded, int now)
{
    // The text has to match the printed line exactly, including the line breaks at both ends,
    // because the tests count its occurrences in the captured console text.
    return "\nUnloading " + std::to_string(unloaded) + " unused Assets to reduce memory usage. Loaded Objects now: " +
           std::to_string(now) + ".\n";
}

// Runs a pass and checks that it destroys, in the instance-id map's order,
// exactly the loaded objects that are not kept (and, when among is given, are
// listed there, both sorted), keeps the kept ones and prints its line; then
// destroys the kept ones.
void ExpectPassDestroysAllBut(const std::vector<InstanceID>& kept, const std::vector<InstanceID>* among = nullptr)
{
    // The order is read before the pass, while the doomed objects are still in the map. The list
    // holds whatever is loaded, not only what the caller created, so the count in before matches
    // the total the pass prints.
    LabeledArray<InstanceID> inMapOrder{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    const int before = Object::FindInstanceIDsOfClass(ClassIDs::Object, &inMapOrder, false);
    std::vector<InstanceID> expected;
    // Walking the map's list and filtering it, rather than walking the caller's list, gives the
    // expected ids in destruction order. Both lookups are binary searches, which is why kept and
    // among must arrive sorted.
    for (InstanceID id : inMapOrder)
        if ((among == nullptr || std::binary_search(among->begin(), among->end(), id)) &&
            !std::binary_search(kept.begin(), kept.end(), id))
            expected.push_back(id);
    std::vector<InstanceID> destroyed;
    const auto recordDestruction = [](void* userData, Object* sender, int32_t kind) {
        if (kind == kObjectEventDestroyed)
            static_cast<std::vector<InstanceID>*>(userData)->push_back(sender->GetInstanceID());
    };
    // Objects meant to be kept get the recorder too, so one destroyed by mistake shows up as an
    // extra id in the comparison and not just as a failed lookup.
    for (InstanceID id : among != nullptr ? *among : std::vector<InstanceID>(inMapOrder.begin(), inMapOrder.end()))
        Object::AttachEventCallback(Object::FindInstanceID(id), recordDestruction, &destroyed);

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    // Comparing whole vectors checks three things at once: which objects went, in what order, and
    // that none was reported twice.
    EXPECT_EQ(destroyed, expected);
    for (InstanceID id : kept)
        EXPECT_NE(Object::FindInstanceID(id), nullptr) << id;
    const int unloaded = static_cast<int>(expected.size());
    EXPECT_EQ(ConsoleCapture::Count(UnloadLine(unloaded, before - unloaded)), 1u) << ConsoleCapture::Text();
    // These objects still carry the recorder, so their ids are appended to destroyed as well. That
    // is harmless after the comparison, but the vector has to outlive this loop.
    for (InstanceID id : kept)
        DestroyObjectAndFree(Object::FindInstanceID(id));
}

}  // namespace

TEST_F(UnloadUnusedAssetsTest, ATextureHeldOnlyByAnUnreferencedMaterialGoesWithIt)
{
    // Small ids map through the direct table, large ones through the hash map.
    for (InstanceID firstID : {2, 100000})
    {
        // In the first round the unused pair gets ids 2 and 4 and the used pair 6 and 8; in the
        // second they start at 100000.
        nextStoredID = firstID;
        // Cleared at the start of a round, so that detaches recorded while the previous round
        // cleaned up do not count in this one.
        files->detaches.clear();
        auto* unusedMaterial = Stored<Material>(ClassIDs::Material);
        auto* unusedTexture = Stored<Texture2D>(ClassIDs::Texture2D);
        unusedMaterial->SetTextureProperty("_MainTex", unusedTexture);
        auto* usedMaterial = Stored<Material>(ClassIDs::Material);
        auto* usedTexture = Stored<Texture2D>(ClassIDs::Texture2D);
        usedMaterial->SetTextureProperty("_MainTex", usedTexture);
        auto* user = RunTime<MaterialUser>(MaterialUser::kClassID);
        // The component is a root as a run-time object, and it keeps the material, which in turn
        // keeps the texture. The other pair has the same link between its members but no root
        // above it.
        user->material = PPtr<Material>(usedMaterial);
        const InstanceID unusedMaterialID = unusedMaterial->GetInstanceID();
        const InstanceID unusedTextureID = unusedTexture->GetInstanceID();
        const InstanceID usedIDs[] = {usedMaterial->GetInstanceID(), usedTexture->GetInstanceID(),
                                      user->GetInstanceID()};
        const int before = LoadedCount();

        ConsoleCapture console;
        UnloadUnusedAssets(false);

        EXPECT_FALSE(Alive(unusedMaterialID)) << firstID;
        EXPECT_FALSE(Alive(unusedTextureID)) << firstID;
        for (InstanceID id : usedIDs)
            EXPECT_TRUE(Alive(id)) << id;
        // Five objects are loaded before the pass, so the line reads 2 unloaded and 3 loaded now.
        EXPECT_EQ(ConsoleCapture::Count(UnloadLine(2, before - 2)), 1u) << ConsoleCapture::Text();
        EXPECT_TRUE(files->detaches.empty()) << "unloading keeps the ids of stored objects";

        // The entry in files->stored is untouched by the unloading, so resolving the same id
        // builds the texture anew.
        Object* reloaded = PPtr<Object>::Resolve(unusedTextureID);
        ASSERT_NE(reloaded, nullptr) << "an unloaded asset loads again on demand";
        DestroyObjectAndFree(reloaded);
        // Index 2 is the component, so the user goes first, then its material, then the texture:
        // each object is destroyed before what it refers to.
        DestroyObjectAndFree(Object::FindInstanceID(usedIDs[2]));
        DestroyObjectAndFree(Object::FindInstanceID(usedIDs[0]));
        DestroyObjectAndFree(Object::FindInstanceID(usedIDs[1]));
    }
}

TEST_F(UnloadUnusedAssetsTest, ManyCandidatesAreDestroyedInTheInstanceIdMapsOrder)
{
    // Candidates over many pages of ids, with gaps: run-time ids (negative),
    // stored ids near the start and, in a second round, far from it, odd and
    // even. Every third material is kept by its hide flag and keeps its
    // texture.
    for (InstanceID firstStoredID : {2, 70000})
    {
        SCOPED_TRACE(firstStoredID);
        // Each round takes 1500 stored ids, so they run from 2 to 3000 in the first round and from
        // 70000 to 72998 in the second.
        nextStoredID = firstStoredID;
        std::vector<InstanceID> kept;
        for (int i = 0; i < 1500; ++i)
        {
            // Run-time scene objects among them are left alone and leave the
            // order of the others as it is.
            if (i % 100 == 0)
            {
                kept.push_back(RunTime<GameObject>(ClassIDs::GameObject)->GetInstanceID());
                kept.push_back(RunTime<Object>(ClassIDs::Transform)->GetInstanceID());
            }
            // The two conditions together give the four pairings in turn: for i = 0 a run-time
            // material with a stored texture, for 1 both stored, for 2 both run-time, for 3 a
            // stored material with a run-time texture.
            auto* material = i % 2 == 0 ? RunTime<Material>(ClassIDs::Material) : Stored<Material>(ClassIDs::Material);
            auto* texture = i % 4 < 2 ? Stored<Texture2D>(ClassIDs::Texture2D) : RunTime<Texture2D>(ClassIDs::Texture2D);
            material->SetTextureProperty("_MainTex", texture);
            if (i % 3 == 0)
            {
                // Only the material gets the flag. Its texture has none and survives purely
                // because the material refers to it.
                material->SetHideFlags(4);
                kept.push_back(material->GetInstanceID());
                kept.push_back(texture->GetInstanceID());
            }
        }
        // The ids were added in creation order, mixing negative and positive ones, while the
        // helper searches the list by bisection. It holds 1030 ids: 500 materials, 500 textures,
        // 15 game objects and 15 transforms, which leaves 2000 objects to be unloaded.
        std::sort(kept.begin(), kept.end());
        // Expected: every other object, in the instance-id map's order.
        ExpectPassDestroysAllBut(kept);
    }
}

// Kept and unused objects in runs of every length, from single ones to runs
// longer than a page of ids: exactly the unused ones are destroyed, in the
// instance-id map's order, and the kept ones stay.
TEST_F(UnloadUnusedAssetsTest, RunsOfKeptAndUnusedObjectsAreSortedOut)
{
    struct Case {
        const char* name;
        // Lengths of alternating runs, the first of kept objects.
        std::vector<int> runs;
    };
    // The leading 0 in the second case is an empty kept run, which makes the run of 300 an unused
    // one. The third case needs round brackets: they give 64 runs of length 1, whereas braces
    // would give two runs, of 64 and 1.
    const Case cases[] = {
        {"all kept", {300}},
        {"none kept", {0, 300}},
        {"one by one", std::vector<int>(64, 1)},
        {"runs around eight", {8, 8, 7, 9, 9, 7, 16, 1, 1, 16, 8, 15, 17, 8}},
        {"long runs across pages", {3, 150, 200, 5, 1, 129, 64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<InstanceID> created;
        std::vector<InstanceID> kept;
        for (size_t run = 0; run < c.runs.size(); ++run)
        {
            for (int i = 0; i < c.runs[run]; ++i)
            {
                auto* texture = RunTime<Texture2D>(ClassIDs::Texture2D);
                created.push_back(texture->GetInstanceID());
                // Even positions are kept runs. The last case thus keeps 3 + 200 + 1 + 64 = 268
                // textures and leaves 150 + 5 + 129 = 284 to be destroyed.
                if (run % 2 == 0)
                {
                    texture->SetHideFlags(4);
                    kept.push_back(texture->GetInstanceID());
                }
            }
        }
        std::sort(created.begin(), created.end());
        std::sort(kept.begin(), kept.end());
        // The helper destroys the kept textures at the end, so the next case starts without
        // leftovers that would disturb its runs.
        ExpectPassDestroysAllBut(kept, &created);
    }
}

// The pass decides by each object's flags as they are when it runs, however
// often they changed since the object was registered: an unsaved object is
// kept, and a run-time component too, unless it belongs to a file.
TEST_F(UnloadUnusedAssetsTest, FlagsChangedAfterRegistrationDecideWhatIsKept)
{
    struct Case {
        const char* name;
        ClassID classID;
        std::vector<uint32_t> hideFlags;
        std::vector<bool> persistent;
        bool kept;
    };
    // The changes are applied from left to right and the last one counts: {4, 0} ends without the
    // bit 4 and is unloaded, {0, 13} ends with it, since 13 is 8 + 4 + 1, and is kept. For
    // components without that bit the last persistent value decides: true makes them ordinary
    // assets, false makes them roots again.
    const Case cases[] = {
        {"texture hidden from saving", ClassIDs::Texture2D, {4}, {}, true},
        {"texture hidden then saved again", ClassIDs::Texture2D, {4, 0}, {}, false},
        {"texture saved then hidden", ClassIDs::Texture2D, {0, 13}, {}, true},
        {"texture with other hide flags", ClassIDs::Texture2D, {1, 2, 8}, {}, false},
        {"material hidden, in a file", ClassIDs::Material, {4}, {true}, true},
        {"run-time component", MaterialUser::kClassID, {}, {}, true},
        {"component moved into a file", MaterialUser::kClassID, {}, {true}, false},
        {"component moved into a file and out", MaterialUser::kClassID, {}, {true, false}, true},
        {"component in a file, hidden", MaterialUser::kClassID, {4}, {true}, true},
    };
    std::vector<InstanceID> created;
    std::vector<InstanceID> kept;
    for (const Case& c : cases)
    {
        // Created through the Object base, because the class differs from case to case and only
        // base-class calls follow.
        Object* object = RunTime<Object>(c.classID);
        for (uint32_t flags : c.hideFlags)
            object->SetHideFlags(flags);
        for (bool persistent : c.persistent)
            Object::SetPersistent(object, persistent);
        created.push_back(object->GetInstanceID());
        if (c.kept)
            kept.push_back(object->GetInstanceID());
    }
    std::sort(created.begin(), created.end());
    std::sort(kept.begin(), kept.end());
    // One pass judges the nine objects together: six are kept and three destroyed.
    ExpectPassDestroysAllBut(kept, &created);
}

// An object that an earlier destruction takes along (here its event callback)
// is skipped when its turn comes; the objects after it are still destroyed,
// each once. The one taken along lies next to the first or further on, near
// and beyond the distances at which the pass fetches objects ahead (under
// ASan, a freed object read ahead of its turn is reported).
TEST_F(UnloadUnusedAssetsTest, AnObjectTakenAlongByAnEarlierDestructionIsSkipped)
{
    // These are positions in destruction order, counted from the first object; with 32 objects the
    // largest, 30, still leaves one object after it.
    for (size_t takenAlong : {1u, 2u, 7u, 8u, 9u, 16u, 17u, 30u})
    {
        SCOPED_TRACE(takenAlong);
        std::vector<InstanceID> created;
        for (int i = 0; i < 32; ++i)
            created.push_back(RunTime<Material>(ClassIDs::Material)->GetInstanceID());
        LabeledArray<InstanceID> inMapOrder{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
        // The order is asked for rather than assumed, since the map need not list objects in the
        // order they were created. The filter below keeps only this round's materials.
        Object::FindInstanceIDsOfClass(ClassIDs::Material, &inMapOrder, false);
        std::vector<InstanceID> order;
        for (InstanceID id : inMapOrder)
            if (std::find(created.begin(), created.end(), id) != created.end())
                order.push_back(id);
        ASSERT_EQ(order.size(), created.size());
        std::vector<InstanceID> destroyed;
        const auto recordDestruction = [](void* userData, Object* sender, int32_t kind) {
            if (kind == kObjectEventDestroyed)
                static_cast<std::vector<InstanceID>*>(userData)->push_back(sender->GetInstanceID());
        };
        for (InstanceID id : order)
            Object::AttachEventCallback(Object::FindInstanceID(id), recordDestruction, &destroyed);
        const auto takeAlong = [](void* userData, Object*, int32_t kind) {
            // Destroys the other object completely, its own recorder included, while the first one
            // is still in the middle of its destruction. Callbacks are told about other kinds of
            // event too, hence the check.
            if (kind == kObjectEventDestroyed)
                DestroyObjectAndFree(Object::FindInstanceID(*static_cast<InstanceID*>(userData)));
        };
        // The callback gets the address of an element of order, so the vector must not grow or be
        // freed before the pass is over.
        Object::AttachEventCallback(Object::FindInstanceID(order[0]), takeAlong, &order[takenAlong]);
        const int before = LoadedCount();

        ConsoleCapture console;
        UnloadUnusedAssets(false);

        for (InstanceID id : order)
            EXPECT_FALSE(Alive(id)) << id;
        // The object taken along must leave the count exactly once; counting it again at its own
        // turn would not fit a drop of 32.
        EXPECT_EQ(LoadedCount(), before - static_cast<int>(order.size()));
        // The callbacks run newest first: the one taken along goes before the
        // first finishes; the others follow in the map's order.
        std::vector<InstanceID> expected{order[takenAlong], order[0]};
        // With takenAlong = 2 the expected order is 2, 0, 1, 3, 4 and so on up to 31: positions 0
        // and 2 are already placed, so the loop starts at 1 and skips 2.
        for (size_t i = 1; i < order.size(); ++i)
            if (i != takenAlong)
                expected.push_back(order[i]);
        EXPECT_EQ(destroyed, expected);
    }
}

TEST_F(UnloadUnusedAssetsTest, EveryReferenceOfAKeptObjectIsFollowedHoweverManyItHas)
{
    // From one reference to many, and a chain of kept objects that each reach
    // the next.
    for (int textures : {1, 15, 16, 17, 40})
    {
        SCOPED_TRACE(textures);
        auto* keptMaterial = RunTime<Material>(ClassIDs::Material);
        keptMaterial->SetHideFlags(4);
        // The second material gets as many textures as the first and differs only in lacking the
        // flag, so survival cannot depend on the number of references.
        auto* unusedMaterial = RunTime<Material>(ClassIDs::Material);
        std::vector<InstanceID> keptIDs{keptMaterial->GetInstanceID()};
        std::vector<InstanceID> unusedIDs{unusedMaterial->GetInstanceID()};
        for (int i = 0; i < textures; ++i)
        {
            const std::string name = "_Tex" + std::to_string(i);
            // Kept and unused textures are created alternately, so their stored ids interleave and
            // neither group forms a block of its own.
            auto* keptTexture = Stored<Texture2D>(ClassIDs::Texture2D);
            keptMaterial->SetTextureProperty(name.c_str(), keptTexture);
            keptIDs.push_back(keptTexture->GetInstanceID());
            auto* unusedTexture = Stored<Texture2D>(ClassIDs::Texture2D);
            unusedMaterial->SetTextureProperty(name.c_str(), unusedTexture);
            unusedIDs.push_back(unusedTexture->GetInstanceID());
        }
        auto* user = RunTime<MaterialUser>(MaterialUser::kClassID);
        auto* chained = RunTime<Material>(ClassIDs::Material);
        // Neither the chained material nor its texture has a hide flag; they survive only if the
        // pass goes on from the component to the material and from there to the texture.
        user->material = PPtr<Material>(chained);
        auto* chainedTexture = RunTime<Texture2D>(ClassIDs::Texture2D);
        chained->SetTextureProperty("_MainTex", chainedTexture);
        // With 40 textures this makes 44 kept objects, against 41 unused ones.
        keptIDs.insert(keptIDs.end(), {user->GetInstanceID(), chained->GetInstanceID(), chainedTexture->GetInstanceID()});

        ConsoleCapture console;
        UnloadUnusedAssets(false);

        for (InstanceID id : keptIDs)
            EXPECT_TRUE(Alive(id)) << id;
        for (InstanceID id : unusedIDs)
            EXPECT_FALSE(Alive(id)) << id;
        for (InstanceID id : keptIDs)
            DestroyObjectAndFree(Object::FindInstanceID(id));
    }
}

TEST_F(UnloadUnusedAssetsTest, AKeptMaterialKeepsItsShaderAndEverySavedTexture)
{
    // Whether the material is kept decides for its shader and its textures
    // alike, stored or made at run time.
    for (const bool kept : {true, false})
    {
        SCOPED_TRACE(kept);
        auto* material = RunTime<Material>(ClassIDs::Material);
        if (kept)
            material->SetHideFlags(4);
        auto* shader = Stored<Shader>(ClassIDs::Shader);
        material->SetShader(shader);
        // Confirms that the material really refers to the shader, without which the shader's fate
        // would say nothing about following references.
        ASSERT_EQ(material->GetShaderInstanceID(), shader->GetInstanceID());
        std::vector<InstanceID> used{material->GetInstanceID(), shader->GetInstanceID()};
        for (const char* name : {"_MainTex", "_BumpMap", "_Detail"})
        {
            // The list starts with two ids, so the textures alternate: _MainTex is stored,
            // _BumpMap made at run time, _Detail stored again.
            auto* texture = used.size() % 2 == 0 ? Stored<Texture2D>(ClassIDs::Texture2D)
                                                 : RunTime<Texture2D>(ClassIDs::Texture2D);
            material->SetTextureProperty(name, texture);
            used.push_back(texture->GetInstanceID());
        }

        ConsoleCapture console;
        UnloadUnusedAssets(false);

        for (InstanceID id : used)
            EXPECT_EQ(Alive(id), kept) << id;
        // In the round without the flag the objects are already gone, so the lookup returns null
        // and nothing is destroyed twice.
        for (InstanceID id : used)
            if (Object* object = Object::FindInstanceID(id))
                DestroyObjectAndFree(object);
    }
}

TEST_F(UnloadUnusedAssetsTest, ObjectsOfClassesOutsideTheClassIdSpaceAreNeitherCountedNorUnloaded)
{
    // Nothing refers to this object and it has no hide flag, so its class id alone keeps it from
    // being unloaded.
    auto* outside = RunTime<OutsideClassAsset>(OutsideClassAsset::kClassID);
    auto* unused = RunTime<Texture2D>(ClassIDs::Texture2D);
    const InstanceID outsideID = outside->GetInstanceID();
    const InstanceID unusedID = unused->GetInstanceID();
    const int before = LoadedCount();

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    EXPECT_TRUE(Alive(outsideID));
    EXPECT_FALSE(Alive(unusedID));
    EXPECT_EQ(LoadedCount(), before - 1);
    // The object outside the id space is missing from the number unloaded but still part of the
    // number loaded now. The next check makes sure that its presence does not set off the warning
    // about assets loaded during the pass.
    EXPECT_EQ(ConsoleCapture::Count(UnloadLine(1, before - 1)), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("UnloadUnusedAssets incorrect"), 0u) << ConsoleCapture::Text();
    DestroyObjectAndFree(outside);
}

TEST_F(UnloadUnusedAssetsTest, RunTimeComponentsKeepWhatTheyUse)
{
    auto* usedMaterial = RunTime<Material>(ClassIDs::Material);
    auto* usedTexture = RunTime<Texture2D>(ClassIDs::Texture2D);
    usedMaterial->SetTextureProperty("_MainTex", usedTexture);
    auto* user = RunTime<MaterialUser>(MaterialUser::kClassID);
    user->material = PPtr<Material>(usedMaterial);
    auto* unusedMaterial = RunTime<Material>(ClassIDs::Material);
    // The same class and the same kind of link as the run-time user above, but loaded from a file.
    // It is therefore no root, and its material, made at run time, goes with it.
    auto* storedUser = Stored<MaterialUser>(MaterialUser::kClassID);
    auto* storedUsersMaterial = RunTime<Material>(ClassIDs::Material);
    storedUser->material = PPtr<Material>(storedUsersMaterial);
    const InstanceID kept[] = {usedMaterial->GetInstanceID(), usedTexture->GetInstanceID(), user->GetInstanceID()};
    const InstanceID dropped[] = {unusedMaterial->GetInstanceID(), storedUser->GetInstanceID(),
                                  storedUsersMaterial->GetInstanceID()};

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    for (InstanceID id : kept)
        EXPECT_TRUE(Alive(id)) << id;
    for (InstanceID id : dropped)
        EXPECT_FALSE(Alive(id)) << id << ": only run-time components are roots";
}

TEST_F(UnloadUnusedAssetsTest, OnlyTheDontSaveHideFlagKeepsAnUnreferencedObject)
{
    struct Case {
        uint32_t hideFlags;
        bool kept;
    };
    // What counts is the bit 4, not the whole value: 5 is 4 + 1 and 15 is 8 + 4 + 2 + 1, so both
    // keep the object, while 1, 2 and 8 lack the bit.
    const Case cases[] = {{4, true}, {5, true}, {15, true}, {0, false}, {1, false}, {2, false}, {8, false}};
    for (const Case& c : cases)
    {
        auto* material = RunTime<Material>(ClassIDs::Material);
        material->SetHideFlags(c.hideFlags);
        auto* texture = Stored<Texture2D>(ClassIDs::Texture2D);
        material->SetTextureProperty("_MainTex", texture);
        const InstanceID materialID = material->GetInstanceID();
        const InstanceID textureID = texture->GetInstanceID();

        ConsoleCapture console;
        UnloadUnusedAssets(false);

        EXPECT_EQ(Alive(materialID), c.kept) << "hide flags " << c.hideFlags;
        EXPECT_EQ(Alive(textureID), c.kept) << "what a kept object uses is kept, hide flags " << c.hideFlags;
        // Survivors are removed here, so that the next case starts from an empty world.
        if (Object* object = Object::FindInstanceID(materialID))
            DestroyObjectAndFree(object);
        if (Object* object = Object::FindInstanceID(textureID))
            DestroyObjectAndFree(object);
    }
}

TEST_F(UnloadUnusedAssetsTest, ManagersAreRootsButLeafClassesAreNotFollowed)
{
    // The resource manager (a leaf class) lists a texture; an asset bundle is
    // kept without keeping anything else.
    auto* listed = Stored<Texture2D>(ClassIDs::Texture2D);
    auto* resources = RunTime<ResourceManager>(ClassIDs::ResourceManager);
    {
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        // Describes one entry, the path "a" leading to the texture's id. On a little-endian
        // machine the word for 'a' is that byte followed by three zero bytes. The lookup after
        // reading proves that the manager took the entry in.
        const int32_t words[] = {1, 1, 'a', listed->GetInstanceID(), 0, 0};
        bytes.resize(sizeof(words));
        std::memcpy(bytes.data(), words, sizeof(words));
        ReadObjectFromBytes(*resources, bytes, 0);
        ASSERT_EQ(resources->FindPath("a").first->second.GetInstanceID(), listed->GetInstanceID());
    }
    // Being in a slot is what makes this manager a root. The other object of the same class,
    // created below, is never put in one and is unloaded.
    SetManagerSlot(kResourceManagerSlot, resources);
    auto* bundle = Stored<Object>(ClassIDs::AssetBundle);
    auto* slotlessManager = RunTime<Object>(ClassIDs::ResourceManager);
    const InstanceID listedID = listed->GetInstanceID();
    const InstanceID resourcesID = resources->GetInstanceID();
    const InstanceID bundleID = bundle->GetInstanceID();
    const InstanceID slotlessID = slotlessManager->GetInstanceID();

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    EXPECT_TRUE(Alive(resourcesID));
    EXPECT_TRUE(Alive(bundleID));
    EXPECT_FALSE(Alive(listedID)) << "the resource manager's list keeps nothing alive";
    EXPECT_FALSE(Alive(slotlessID)) << "a manager outside the slots is an ordinary object";
    EXPECT_TRUE(UnusedAssetScan::IsLeafClass(ClassIDs::Texture2D));
    EXPECT_FALSE(UnusedAssetScan::IsLeafClass(ClassIDs::Material));
    // The answer is given per class id, so being a kind of texture does not make a class a leaf.
    EXPECT_FALSE(UnusedAssetScan::IsLeafClass(ClassIDs::ProceduralTexture)) << "exact class, not derivation";
}

TEST_F(UnloadUnusedAssetsTest, RunTimeGameObjectsAreLeftAlone)
{
    // Run-time game objects and transforms are neither counted as unloaded
    // nor destroyed; stored ones that nothing uses are unloaded like any asset.
    auto* gameObject = RunTime<GameObject>(ClassIDs::GameObject);
    auto* transform = RunTime<Object>(ClassIDs::Transform);
    const InstanceID ids[] = {gameObject->GetInstanceID(), transform->GetInstanceID()};
    const InstanceID storedIDs[] = {Stored<GameObject>(ClassIDs::GameObject)->GetInstanceID(),
                                    Stored<Object>(ClassIDs::Transform)->GetInstanceID()};

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    for (InstanceID id : ids)
        EXPECT_TRUE(Alive(id));
    for (InstanceID id : storedIDs)
        EXPECT_FALSE(Alive(id)) << id;
    // The numbers are fixed because the world holds just these four objects: the two stored ones
    // go and the two run-time ones remain.
    EXPECT_EQ(ConsoleCapture::Count(UnloadLine(2, 2)), 1u) << ConsoleCapture::Text();
}

TEST_F(UnloadUnusedAssetsTest, AnEmptyWorldReportsNothingUnloadedAndTheTimings)
{
    ConsoleCapture console;
    UnloadUnusedAssets(true);

    // The count is taken after the pass; with nothing to unload it equals the count before.
    EXPECT_EQ(ConsoleCapture::Count(UnloadLine(0, LoadedCount())), 1u) << ConsoleCapture::Text();
    const std::string& text = ConsoleCapture::Text();
    const size_t total = text.find("Total: ");
    // Has to stop the test on failure, since the position is used as an offset into the text just
    // below.
    ASSERT_NE(total, std::string::npos) << text;
    double times[5] = {};
    // The result is the number of values converted, so 5 means that the labels between them
    // matched too. A blank in the format matches any run of blanks, even none, and text after the
    // last value does not affect the result, which is why the two blanks and the ending are
    // checked separately below.
    const int parsed = std::sscanf(text.c_str() + total,
                                   "Total: %lf ms (FindLiveObjects: %lf ms CreateObjectMapping: %lf ms MarkObjects: "
                                   "%lf ms  DeleteObjects: %lf ms)",
                                   &times[0], &times[1], &times[2], &times[3], &times[4]);
    EXPECT_EQ(parsed, 5) << text;
    for (double time : times)
        EXPECT_GE(time, 0.0);
    EXPECT_EQ(ConsoleCapture::Count(" ms  DeleteObjects: "), 1u) << "two blanks before DeleteObjects";
    EXPECT_EQ(text.compare(text.size() - 3, 3, ")\n\n"), 0) << "the timing line ends the output with a blank line";
}

TEST_F(UnloadUnusedAssetsTest, LoadingDuringThePassIsReported)
{
    // A run-time script component whose game object is stored and not loaded:
    // deciding whether it is a root loads the game object.
    const InstanceID gameObjectID = nextStoredID;
    nextStoredID += 2;
    files->stored[gameObjectID] = ClassIDs::GameObject;
    auto* script = RunTime<Component>(ClassIDs::ScriptBehaviour);
    // Gives the script only the id of its game object, so the object stays unloaded until
    // something resolves it.
    script->SetGameObjectInstanceIDInternal(gameObjectID);
    auto* unused = Stored<Texture2D>(ClassIDs::Texture2D);
    const InstanceID unusedID = unused->GetInstanceID();

    ConsoleCapture console;
    UnloadUnusedAssets(false);

    EXPECT_EQ(ConsoleCapture::Count("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause "
                                    "deadlocks or crashes."),
              1u)
        << ConsoleCapture::Text();
    // Nothing in the test resolves this id and Alive does not load, so finding the object shows
    // that the pass itself brought it in, and that it did not destroy it again.
    EXPECT_TRUE(Alive(gameObjectID));
    EXPECT_TRUE(Alive(script->GetInstanceID()));
    EXPECT_FALSE(Alive(unusedID)) << "the pass still deletes what it found unused";
}
