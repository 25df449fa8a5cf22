#pragma once

#include <cstdint>

namespace Framework
{

class GameObject;

// The editing mode of the running game, driven by the level manager's frame while active.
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
};

}  // namespace Framework
