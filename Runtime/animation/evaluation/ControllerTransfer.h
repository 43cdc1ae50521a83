#pragma once

// The serialized forms of the controller's constants.
namespace gaitwork {

// Records with the field rename registry that "ControllerConstant" data may
// store "m_LayerCount" as "m_HumanLayerCount" and "m_LayerArray" as
// "m_HumanLayerArray". A runtime initialise callback runs it once the
// registry exists.
void RegisterControllerConstantRenames();
// The same for "StateConstant": "m_PathID" was stored as "m_ID".
void RegisterStateConstantRenames();

} // namespace gaitwork
