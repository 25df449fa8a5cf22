#pragma once

// What a player does to each layer of the shipped verses and tutorials before the drop that
// finishes it.

#include <array>
#include <vector>

namespace playtest
{

// One thing the player does to a block of the layer, found by its name and its place among the
// layer's blocks of that name.
struct Move
{
    enum Kind
    {
        Carry,  // by its middle, to (x, y)
        Turn,   // by its right end, to x degrees
    };
    Kind kind;
    const char* block;
    size_t index;
    float x;
    float y;
    float endOffset = 48.0f;  // from the middle to the end area, for a turn
};

struct Verse
{
    const char* level;
    int music;
    const char* backdrop;
    std::array<std::vector<Move>, 3> layers;  // what the player does before the drop that finishes
};

inline const Verse ShippedVerses[] = {
    {"Segment0",
     1,
     "Verse1Backdrop",
     {{{},
       {{Move::Carry, "Uniblock", 0, 100.0f, 80.0f}},
       {{Move::Carry, "SplitterBlock", 0, -120.0f, 100.0f}, {Move::Turn, "Uniblock", 0, 8.0f, 0.0f}}}}},
    {"Segment1",
     3,
     "Verse2Backdrop",
     {{{},
       {{Move::Carry, "SplitterBlock", 0, -250.0f, 100.0f}, {Move::Turn, "SplitterBlock", 0, -15.5f, 0.0f}},
       {{Move::Carry, "Uniblock", 0, -380.0f, 60.0f},
        {Move::Turn, "Uniblock", 0, -20.0f, 0.0f},
        {Move::Carry, "BlueBox", 0, -150.0f, -280.0f}}}}},
    {"Segment2",
     4,
     "Verse3Backdrop",
     {{{},
       {{Move::Carry, "ChargeBlock", 0, -150.0f, -150.0f}, {Move::Turn, "ChargeBlock", 0, -20.0f, 0.0f}},
       {{Move::Carry, "SplitterBlock", 0, -100.0f, 120.0f},
        {Move::Carry, "Uniblock", 0, 180.0f, 50.0f},
        {Move::Turn, "Uniblock", 0, -10.0f, 0.0f}}}}},
    {"Segment3",
     5,
     "Verse4Backdrop",
     {{{{Move::Turn, "Uniblock", 0, -20.0f, 0.0f}},
       {{Move::Carry, "BlueBox", 0, 0.0f, 0.0f}, {Move::Turn, "BlueBox", 0, -15.0f, 0.0f, 78.0f}},
       {{Move::Carry, "Uniblock", 0, -420.0f, 40.0f},
        {Move::Turn, "Uniblock", 0, -20.0f, 0.0f},
        {Move::Carry, "ChargeBlock", 0, -150.0f, -280.0f},
        {Move::Carry, "SplitterBlock", 0, 290.0f, 180.0f}}}}},
};

// The tutorials as a player does what their captions ask: what is done before the drop that
// finishes each layer.
struct Tutorial
{
    const char* level;
    std::array<std::vector<Move>, 3> layers;
};

inline const Tutorial ShippedTutorials[] = {
    {"TutorialBasics",
     {{{}, {{Move::Carry, "Uniblock", 0, -350.0f, 30.0f}}, {{Move::Turn, "Uniblock", 0, -30.0f, 0.0f}}}}},
    {"TutorialBlocks", {{{}, {}, {{Move::Carry, "ChargeBlock", 0, -300.0f, 0.0f}}}}},
};

}  // namespace playtest
