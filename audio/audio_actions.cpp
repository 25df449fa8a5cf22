#include "audio/audio_actions.h"

#include "audio/sound_ids.h"
#include "core/action_list.h"
#include "core/engine.h"
#include "core/message.h"
#include "core/message_board.h"
#include "platform/sound/sound.h"

namespace Framework
{

void AudioPlayNoteAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    Message* grid = MESSAGING ? MESSAGING->Oldest(MessageIdMusicGrid) : nullptr;
    if (!grid)
        return;
    sound::SetSwitch(NoteLayerSwitch, layerSwitch, SoundGameObject);
    sound::SetSwitch(NotePitchSwitch, pitchSwitch, SoundGameObject);
    sound::SetSwitch(NoteBlockSwitch, blockSwitch, SoundGameObject);
    sound::PostEvent(eventId, SoundGameObject, 0, nullptr, nullptr);
    done = true;
    grid->handled = true;
    if (repeat && owner)
        owner->PushBack(new AudioPlayNoteAction(*this));
    MessageNotePlayed played(x, y, layerSwitch);
    if (CORE)
        CORE->BroadcastMessage(&played);
}

void AudioBarSyncAction::Update(float)
{
    Message* bar = MESSAGING ? MESSAGING->Oldest(MessageIdMusicBar) : nullptr;
    if (!bar)
        return;
    // The actions finished in this pass are still linked ahead of this one. A bar action among
    // them means this bar has already started the loop once: a loop whose notes all fell due
    // at once would otherwise go round again on the same bar, for ever.
    for (const Action* earlier = prev; earlier; earlier = earlier->prev)
        if (earlier->done && earlier->kind == ActionKindAudioBarSync)
            return;
    bar->handled = true;
    done = true;
    if (repeat && owner)
        owner->PushBack(new AudioBarSyncAction(*this));
}

}  // namespace Framework
