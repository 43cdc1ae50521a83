#pragma once

#include <cstdint>

// Results of the navigation mesh and its queries: one high bit says how the
// call ended, the low bits add details.
namespace Navigation {

using Status = uint32_t;

constexpr Status kFailure = 1u << 31;
constexpr Status kSuccess = 1u << 30;
constexpr Status kInProgress = 1u << 29;
constexpr Status kDetailMask = 0x0ffffff;
constexpr Status kWrongMagic = 1 << 0;
constexpr Status kWrongVersion = 1 << 1;
constexpr Status kOutOfMemory = 1 << 2;
constexpr Status kInvalidParam = 1 << 3;
constexpr Status kBufferTooSmall = 1 << 4;
constexpr Status kOutOfNodes = 1 << 5;
constexpr Status kPartialResult = 1 << 6;
constexpr Status kAlreadyOccupied = 1 << 7;

inline bool Succeeded(Status status) { return (status & kSuccess) != 0; }
inline bool Failed(Status status) { return (status & kFailure) != 0; }
inline bool InProgress(Status status) { return (status & kInProgress) != 0; }

}  // namespace Navigation
