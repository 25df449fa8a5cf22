#pragma once

namespace Framework
{

// The Space an object lives on: one of the five below, drawn in this order each frame. Every
// file names a Space by these constants, never by its number.
using Space = int;

constexpr Space SpaceBackground = 0;  // the background shared by all layers
constexpr Space SpaceLayer1 = 1;      // the three play layers
constexpr Space SpaceLayer2 = 2;
constexpr Space SpaceLayer3 = 3;
constexpr Space SpaceInterface = 4;  // menus, buttons, overlays
constexpr int SpaceCount = 5;

constexpr Space FirstPlayLayer = SpaceLayer1;
constexpr Space LastPlayLayer = SpaceLayer3;

// Whether a number (from a file, the console or an object) is one of the five Spaces, so it
// can index what is kept per Space.
constexpr bool IsSpace(int number) { return number >= SpaceBackground && number < SpaceCount; }
constexpr bool IsPlayLayer(int number) { return number >= FirstPlayLayer && number <= LastPlayLayer; }

}  // namespace Framework
