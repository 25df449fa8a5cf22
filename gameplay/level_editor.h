#pragma once

#include "core/object_id.h"

#include <cstdint>

namespace Framework
{

class GameObject;

// The editing mode of the running game, switched from the console and driven by the level
// manager's frame while active: the game paused, the physics outlines and a red frame around
// the view drawn, a click selects an object (outlined in magenta), and dragging an object
// moves a half-transparent ghost of it that the object jumps to on release.
class LevelEditor
{
public:
    void Enable();
    void Disable();
    GameObject* GetSelectedObject() const;

    // The frame's steps, in the order the level manager calls them.
    void DrawViewFrame();
    void DrawSelection();
    void BeginGhostDrag();
    void UpdateGhostDrag();
    void UpdateSelection();

    bool active = false;
    bool dragging = false;
    ObjectId ghostId = NoObject;    // the half-transparent copy being dragged
    ObjectId draggedId = NoObject;  // the object it stands for
    ObjectId selectedId = NoObject;

private:
    // Destroys the ghost, if any, and leaves the dragged object where it is now.
    void EndGhostDrag(GameObject* ghost);
};

}  // namespace Framework
