#pragma once

#include <string>

#include "Tools/DataBuilder/ControllerBuilder.h"

class AnimatorController;
class DataBuilder;

// Gives the controller the compiled description: the constant in the
// controller's arena with its size, the table of strings and the clip list.
// False (the controller left without a constant) when it does not compile.
bool DescribeAnimatorController(AnimatorController& controller, const ControllerDescription& description);

// A named controller asset in the file, as described; null when the
// description does not compile.
AnimatorController* AddAnimatorController(DataBuilder& builder, const std::string& fileName, const char* name,
                                          const ControllerDescription& description);
