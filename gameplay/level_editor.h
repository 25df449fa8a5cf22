#pragma once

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
    int32_t ghostId = -1;    // the half-transparent copy being dragged
    int32_t draggedId = -1;  // the object it stands for
    int32_t selectedId = -1;

private:
    // Destroys the ghost, if any, and leaves the dragged object where it is now.
    void EndGhostDrag(GameObject* ghost);
};

}  // namespace Framework
