#include "gameplay/level_editor.h"

namespace Framework
{

// Not built yet: the record and its steps, with nothing behind them so far.
void LevelEditor::Enable() {}

void LevelEditor::Disable() {}

GameObject* LevelEditor::GetSelectedObject() const { return nullptr; }

void LevelEditor::DrawViewFrame() {}

void LevelEditor::DrawSelection() {}

void LevelEditor::BeginGhostDrag() {}

void LevelEditor::UpdateGhostDrag() {}

void LevelEditor::UpdateSelection() {}

}  // namespace Framework
