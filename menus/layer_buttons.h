#pragma once

namespace Framework
{

// The in-level Next and Back buttons, which slide in at the left edge of the view while the
// player may step to the next or the previous play layer.
void ShowNextButton();
void HideNextButton();
void ShowBackButton();
void HideBackButton();

// What a ball drop, a layer start, a finished layer or a layer entered again does to them.
void FollowLayerButtonRules(int messageId);

}  // namespace Framework
