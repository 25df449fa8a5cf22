/*
 * Reads the owner's id here because the header only forward-declares the mouse area.
 */
#include "core/message.h"

#include "core/game_object.h"
#include "input_physics/mouse_interaction.h"

namespace Framework
{

int InteractionOwnerId(const MouseInteraction* interaction)
{
    if (!interaction || !interaction->owner)
        return -1;
    return static_cast<int>(interaction->owner->id);
}

}  // namespace Framework
