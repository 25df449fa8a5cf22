/*
 * Shows one yes or no question at a time and runs the action that belongs to the answer.
 * ShowConfirmDialog stores both actions in MENUS, and the buttons are bound to ConfirmYes and
 * ConfirmNo, which look them up when pressed.
 */
#include "menus/confirm_dialog.h"

#include "core/space.h"
#include "menus/menu_system.h"

namespace Framework
{

namespace
{

constexpr const char* QuestionBox = "ConfirmTextBox";
constexpr const char* SaveQuestionBox = "ConfirmSaveTextBox";

void AddAnswer(const char* archetype, MenuAction action, Vec2 rest)
{
    AddMenuButton(ConfirmMenuSlot, archetype, "", action, Vec2{0.0f, 0.0f}, rest);
}

}  // namespace

void ShowConfirmDialog(MenuAction yes, bool saveText, MenuAction no)
{
    if (!MENUS)
        return;
    MENUS->confirmYesAction = yes;
    MENUS->confirmNoAction = no;
    Menu& dialog = MENUS->menus[ConfirmMenuSlot];
    // Asked again while it shows, the one dialog takes the newer question.
    const bool showing = dialog.buttons.count > 0;
    // Both names are tried because the kind of question showing is not stored. The buttons can
    // stay, since they read the new actions when pressed.
    if (showing)
    {
        DestroyFirstNamed(QuestionBox);
        DestroyFirstNamed(SaveQuestionBox);
    }
    CreateMenuObject(saveText ? SaveQuestionBox : QuestionBox, SpaceInterface);
    if (showing)
        return;
    AddAnswer("ButtonYes", &ConfirmYes, Vec2{-100.0f, 30.0f});
    AddAnswer("ButtonNo", &ConfirmNo, Vec2{100.0f, 30.0f});
}

void ConfirmYes()
{
    if (!MENUS)
        return;
    MENUS->CloseMenu("ConfirmMenu");
    // Taken out and cleared before the call, so an action that opens a new dialog does not have
    // its own question's action wiped afterwards.
    const MenuAction yes = MENUS->confirmYesAction;
    MENUS->confirmYesAction = nullptr;
    if (yes)
        yes();
}

void ConfirmNo()
{
    if (!MENUS)
        return;
    MENUS->CloseMenu("ConfirmMenu");
    const MenuAction no = MENUS->confirmNoAction;
    MENUS->confirmNoAction = nullptr;
    MENUS->confirmYesAction = nullptr;
    if (no)
        no();
}

}  // namespace Framework
