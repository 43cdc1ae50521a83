#pragma once

#include <string>

// The application's information dictionary, which the player reads at launch:
// "Info.json" beside the data folder (in the data folder's parent). It holds
// what the player's views read: the supported interface orientations (all
// four: the data's player settings ask for automatic rotation), the status
// bar hidden, and its default style. An existing file is replaced. False,
// with the reason in error, when it cannot be written.
bool WriteApplicationInfo(const std::string& dataFolder, std::string& error);

// The path WriteApplicationInfo writes for the data folder.
std::string ApplicationInfoPath(const std::string& dataFolder);
