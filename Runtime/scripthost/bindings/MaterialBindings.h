#pragma once

#include "Runtime/core/objects/InstanceID.h"

class ChannelAssigns;

// What the last "OrvaneEngine.Material::SetPass" applied, for immediate-mode
// drawing: the instance id of the material's shader (0 before any) and the
// channels the applied pass returned (null when that application failed).
InstanceID LastSetPassShader();
const ChannelAssigns* LastSetPassChannels();
