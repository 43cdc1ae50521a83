#pragma once

#include <cstdint>
#include <string>

class DataBuilder;

// The default skin's local ids in the default resources file: the skin and
// its built-in script asset.
constexpr int32_t kDefaultSkinLocalID = 11000;
constexpr int32_t kDefaultSkinScriptLocalID = 12001;

// The default GUI skin of the default resources file: the script object
// "GameSkin/GameSkin.guiskin" at local id 11000, of class
// "OrvaneEngine"."GUISkin" through the built-in script asset "GUISkin"
// (12001), with the built-in font "Arial.ttf" (10102) and twenty styles
// drawn with the skin's textures (11001 to 11026, which AddDefaultResources
// writes): boxes, buttons, toggles and windows over their panels, labels
// and text fields with light text, sliders and scroll bars with their
// thumbs. Beside it the built-in script asset "UserAuthorizationDialog"
// (11999) of class "OrvaneEngine"."UserAuthorizationDialog", by which the
// engine adds the authorization dialog. Binding the script object needs the engine's script API loaded
// and a running script manager in its slot; call it after
// AddDefaultResources. False with the reason in error when the skin class
// cannot be bound.
bool AddDefaultSkin(DataBuilder& builder, std::string& error);
