/*
 * Expands a fixed list of rules, written as class names, into tables looked up by class id. The
 * first query builds the tables through BuiltTables, and later ones only look up. Each requirement
 * or conflict goes through AddRule, which turns both names into ids and files the rule under the
 * named class and the classes derived from it. The runtime callbacks create and destroy the
 * storage, and destroying it also clears the built flag, so that flag never outlives the tables.
 */
#include "Runtime/scene/ComponentRequirements.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

using ClassList = LabeledArray<ClassID>;
using RuleMap = std::map<ClassID, ClassList, std::less<ClassID>, LabelAllocator<std::pair<const ClassID, ClassList>>>;
using ClassSet = std::set<ClassID, std::less<ClassID>, LabelAllocator<ClassID>>;

constexpr MemoryLabel kTableLabel = MemoryLabel::Resource;

// Each member gets its allocator here because the containers are labelled individually. The two
// rule maps hold sorted id lists; multipleAllowed holds exact ids, with no expansion to derived
// classes.
struct ComponentRuleTables {
    RuleMap required{LabelAllocator<std::pair<const ClassID, ClassList>>(kTableLabel)};
    RuleMap conflicting{LabelAllocator<std::pair<const ClassID, ClassList>>(kTableLabel)};
    ClassSet multipleAllowed{LabelAllocator<ClassID>(kTableLabel)};
};

ComponentRuleTables* s_Tables = nullptr;
bool s_Built = false;

void CreateComponentRuleTables()
{
    // Called from the initialise callback and again from BuiltTables, so an existing table must be
    // kept.
    if (s_Tables == nullptr)
        s_Tables = ORVANE_NEW(ComponentRuleTables, kTableLabel)();
}

void DestroyComponentRuleTables()
{
    ORVANE_DELETE(s_Tables, kTableLabel);
    s_Tables = nullptr;
    // Without this reset a query after a new initialise would find s_Built true and return empty
    // tables.
    s_Built = false;
}

// The comma expression exists for its side effect: initialising this constant registers both
// callbacks during static initialisation, and the value is just true.
[[maybe_unused]] const bool s_ComponentRuleCallbacks =
    (AddRuntimeInitCleanupCallbacks(&CreateComponentRuleTables, &DestroyComponentRuleTables, 0), true);

// Creates the entry when it is absent, so a query can add to the map too. Map nodes do not move,
// so references handed out earlier stay valid when other entries are added.
ClassList& EntryOf(RuleMap& map, ClassID classID)
{
    auto it = map.find(classID);
    if (it == map.end())
        it = map.emplace(classID, ClassList(LabelAllocator<ClassID>(kTableLabel))).first;
    return it->second;
}

// Keeps the list ascending and free of duplicates, whatever order the rules come in. Inserting 5
// into {2, 9} finds the place of 9 and gives {2, 5, 9}; inserting 5 again changes nothing.
void InsertSorted(ClassList& list, ClassID classID)
{
    auto at = std::lower_bound(list.begin(), list.end(), classID);
    if (at == list.end() || *at != classID)
        list.insert(at, classID);
}

// Adds `other` to the list of `name` and of every class derived from it. Names
// the registry does not know are skipped.
void AddRule(RuleMap& map, const char* name, const char* other)
{
    const ClassID classID = Object::FindClassIDByName(name);
    const ClassID otherID = Object::FindClassIDByName(other);
    if (classID == kNoClassID || otherID == kNoClassID)
        return;
    // Only the left side of a rule is expanded. The class in otherID is stored as it stands, so a
    // conflict with a base class puts that base's id alone in the list, not the ids derived from
    // it.
    ClassList derived{LabelAllocator<ClassID>(MemoryLabel::TempAlloc)};
    Object::CollectDerivedClassIDs(classID, derived, false);
    for (ClassID each : derived)
        InsertSorted(EntryOf(map, each), otherID);
}

void Requires(const char* name, const char* required) { AddRule(s_Tables->required, name, required); }
// A conflict is recorded in one direction only. To hold for both classes it must also be stated
// with the names swapped.
void ConflictsWith(const char* name, const char* other) { AddRule(s_Tables->conflicting, name, other); }

void ConflictsWithEach(std::initializer_list<const char*> names, std::initializer_list<const char*> others)
{
    for (const char* name : names)
        for (const char* other : others)
            ConflictsWith(name, other);
}

void RequireEach(std::initializer_list<const char*> names, const char* required)
{
    for (const char* name : names)
        Requires(name, required);
}

void AllowMultiple(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const ClassID classID = Object::FindClassIDByName(name);
        if (classID != kNoClassID)
            s_Tables->multipleAllowed.insert(classID);
    }
}

// Writes straight through s_Tables, so the tables must exist and be empty. The order of the rules
// does not matter, since each list is sorted and each set insertion stands alone.
void ApplyRules()
{
    RequireEach({"Renderer", "MeshFilter", "ParticleAnimator", "EllipsoidParticleEmitter", "WorldParticleCollider",
                 "ParticleSystem", "ParticleSystemRenderer", "Camera", "Light", "SpriteRenderer"},
                "Transform");
    // These four lines are two conflicts, each stated both ways.
    ConflictsWith("MeshFilter", "SpriteRenderer");
    ConflictsWith("MeshRenderer", "SpriteRenderer");
    ConflictsWith("SpriteRenderer", "MeshFilter");
    ConflictsWith("SpriteRenderer", "MeshRenderer");
    Requires("Rigidbody", "Transform");
    // Four names against three make twelve one-way rules; the mirrored call below adds the twelve
    // in the other direction.
    ConflictsWithEach({"Rigidbody", "Collider", "Joint", "ConstantForce"}, {"Rigidbody2D", "Collider2D", "Joint2D"});
    RequireEach({"Rigidbody2D", "Collider2D", "Joint2D"}, "Transform");
    AllowMultiple({"SpringJoint2D", "DistanceJoint2D", "HingeJoint2D", "SliderJoint2D", "WheelJoint2D"});
    Requires("Joint2D", "Rigidbody2D");
    ConflictsWithEach({"Rigidbody2D", "Collider2D", "Joint2D"}, {"Rigidbody", "Collider", "Joint", "ConstantForce"});
    RequireEach({"GUIElement", "AudioSource", "AudioListener", "AudioReverbZone"}, "Transform");
    RequireEach({"AudioLowPassFilter", "AudioEchoFilter", "AudioDistortionFilter", "AudioReverbFilter",
                 "AudioHighPassFilter", "AudioChorusFilter"},
                "AudioBehaviour");
    Requires("TextMesh", "Transform");
    Requires("TextMesh", "MeshRenderer");
    Requires("Collider", "Transform");
    Requires("Joint", "Rigidbody");
    Requires("ConstantForce", "Rigidbody");
    Requires("FlareLayer", "Camera");
    Requires("GUILayer", "Camera");
    Requires("Halo", "Transform");
    Requires("Canvas", "RectTransform");
    Requires("Cloth", "Transform");
    Requires("ClothRenderer", "InteractiveCloth");
    Requires("SkinnedCloth", "SkinnedMeshRenderer");
    AllowMultiple({"HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint", "SpringJoint", "AudioSource",
                   "OffMeshLink", "Skybox", "ScriptBehaviour", "NetworkView", "BoxCollider", "SphereCollider",
                   "CapsuleCollider", "MeshCollider", "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D",
                   "PolygonCollider2D"});
}

ComponentRuleTables& BuiltTables()
{
    if (!s_Built)
    {
        // The tables are created here if the initialise callback has not done so, and cleared so
        // that the rules start from nothing. The class registry must be complete by now: a name it
        // lacks is skipped, and the rule is not tried again while s_Built stays true.
        s_Built = true;
        CreateComponentRuleTables();
        s_Tables->required.clear();
        s_Tables->conflicting.clear();
        s_Tables->multipleAllowed.clear();
        ApplyRules();
    }
    return *s_Tables;
}

}  // namespace

// The reference points into the table itself and is valid until the runtime clean-up destroys it.
const LabeledArray<ClassID>& GetRequiredComponents(ClassID classID) { return EntryOf(BuiltTables().required, classID); }

const LabeledArray<ClassID>& GetConflictingComponents(ClassID classID)
{
    return EntryOf(BuiltTables().conflicting, classID);
}

bool IsMultipleComponentAllowed(ClassID classID) { return BuiltTables().multipleAllowed.count(classID) != 0; }
