#pragma once

namespace Framework
{

// The actions the menus bind to their buttons. Each takes nothing and returns nothing.

// The pause menu.
void ButtonResume();
void ButtonRestartLevel();
void ButtonMainMenu();
void ConfirmMainMenu();
void ButtonOptions();
void ButtonHowToPlay();
void ButtonCredits();
void ButtonQuit();
void ConfirmQuit();

// The options menu.
void ButtonToggleFullscreen();
void ButtonOptionsReturn();

// The main menu: Begin enters the first level after the menu, the verse buttons their verses.
void ButtonBegin();
void ButtonSelectLevel1();
void ButtonSelectLevel2();
void ButtonSelectLevel3();
void ButtonSelectLevel4();
void ButtonMusicPlayer();
void ButtonClearSavedVerses();
void ConfirmClearSavedVerses();
void ButtonScreensaver();
// Any key or click while the screensaver runs.
void LeaveScreensaver();

// The music player.
void ReturnToMainMenu();
void PlayVerse1();
void PlayVerse2();
void PlayVerse3();
void PlayVerse4();

// The end of a verse: each saves the verse first, or asks before saving over an earlier one.
void LevelEndToMainMenu();
void LevelEndContinue();
void LevelEndFinish();
void ConfirmSaveThenMainMenu();
void ConfirmSaveThenContinue();
void ConfirmSaveThenFinish();
void ContinueToNextLevel();
void LevelEndKeepEditing();
void FinishGame();

// The music player's steps: a title flying in on the background, and an object fading out.
void ShowVerseTitle(const char* name);
void FadeOutAndDeleteObject(const char* name);

}  // namespace Framework
