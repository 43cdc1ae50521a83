#pragma once

#include <string>
#include <vector>

// The process-wide names of the human muscles (92: the 52 body muscles, then
// the left and the right hand's 20 each) and of the human bones (54: the 24
// body bones, then the left and the right hand's 15 each), in the index order
// of the human's tables. Built by the animation module at start-up, freed at
// shutdown; empty before and after. Main thread.
void BuildHumanNameTables();
void FreeHumanNameTables();

const std::vector<std::string>& HumanMuscleNames();
const std::vector<std::string>& HumanBoneNames();
