/*
 * Fills two process-wide lists with the names of human muscles and bones, asking the human and
 * hand code for each name. The build and free calls bracket the use of the lists; the accessors
 * only hand out references and build nothing.
 */
#include "Runtime/animation/avatar/HumanNameTables.h"

#include "Runtime/animation/evaluation/Hand.h"
#include "Runtime/animation/evaluation/Human.h"

namespace {

constexpr int kHandMuscleCount = gaitwork::kFingerCount * gaitwork::kFingerDoFCount;

struct HumanNameTables {
    std::vector<std::string> muscles;
    std::vector<std::string> bones;
};

HumanNameTables& Tables()
{
    static HumanNameTables tables;
    return tables;
}

// The position in the list is the muscle's index: the left hand starts at 52 and the right at 72,
// so the right hand's muscle 3 is entry 75.
void BuildMuscleNames(std::vector<std::string>& names)
{
    names.reserve(gaitwork::kHumanDoFCount + 2 * kHandMuscleCount);
    for (int dof = 0; dof < gaitwork::kHumanDoFCount; ++dof)
        names.emplace_back(gaitwork::HumanDoFName(dof));
    for (bool left : {true, false})
        for (int muscle = 0; muscle < kHandMuscleCount; ++muscle)
            names.push_back(gaitwork::HumanHandMuscleName(muscle, left));
}

// Same scheme as the muscles: left hand bones start at 24, right hand bones at 39.
void BuildBoneNames(std::vector<std::string>& names)
{
    names.reserve(gaitwork::kHumanBoneCount + 2 * gaitwork::kHandBoneCount);
    for (int bone = 0; bone < gaitwork::kHumanBoneCount; ++bone)
        names.emplace_back(gaitwork::HumanBoneName(bone));
    for (bool left : {true, false})
        for (int bone = 0; bone < gaitwork::kHandBoneCount; ++bone)
            names.push_back(gaitwork::HumanHandBoneName(bone, left));
}

}  // namespace

void BuildHumanNameTables()
{
    HumanNameTables& tables = Tables();
    // The muscle list speaks for both lists, so a second build adds no duplicates.
    if (!tables.muscles.empty())
        return;
    BuildMuscleNames(tables.muscles);
    BuildBoneNames(tables.bones);
}

void FreeHumanNameTables()
{
    HumanNameTables& tables = Tables();
    // Swapping with a temporary gives the memory back, which clear() need not do, and leaves the
    // list empty for a later build.
    std::vector<std::string>().swap(tables.muscles);
    std::vector<std::string>().swap(tables.bones);
}

const std::vector<std::string>& HumanMuscleNames() { return Tables().muscles; }

const std::vector<std::string>& HumanBoneNames() { return Tables().bones; }
