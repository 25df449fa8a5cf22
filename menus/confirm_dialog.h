#pragma once

#include "gameplay/button_behavior.h"

namespace Framework
{

// Asks before an action is carried out: a question and a yes and a no button. Yes runs `yes`;
// no runs `no` when there is one. With saveText the question is whether to save over the
// verse saved earlier.
void ShowConfirmDialog(MenuAction yes, bool saveText, MenuAction no);

// The actions of the dialog's two buttons.
void ConfirmYes();
void ConfirmNo();

}  // namespace Framework
