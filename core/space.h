#pragma once

namespace Framework
{

// The five Spaces an object lives on, drawn in this order each frame. Every file names a
// Space by these constants, never by its number.
constexpr int SpaceBackground = 0;  // the background shared by all layers
constexpr int SpaceLayer1 = 1;      // the three play layers
constexpr int SpaceLayer2 = 2;
constexpr int SpaceLayer3 = 3;
constexpr int SpaceInterface = 4;  // menus, buttons, overlays
constexpr int SpaceCount = 5;

constexpr int FirstPlayLayer = SpaceLayer1;
constexpr int LastPlayLayer = SpaceLayer3;

constexpr bool IsPlayLayer(int space) { return space >= FirstPlayLayer && space <= LastPlayLayer; }

}  // namespace Framework
