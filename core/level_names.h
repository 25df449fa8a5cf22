#pragma once

namespace Framework
{

// Levels whose names give them a meaning of their own.
constexpr const char* MainMenuLevel = "MainMenu";
constexpr const char* EndLevel = "EndLevel";
constexpr const char* MusicPlayerLevel = "MusicPlayer";
constexpr const char* TransitionLevel = "Transition";
constexpr const char* FirstVerseLevel = "Segment0";
constexpr const char* SecondVerseLevel = "Segment1";
constexpr const char* ThirdVerseLevel = "Segment2";
constexpr const char* FourthVerseLevel = "Segment3";
constexpr const char* TutorialLevelPrefix = "Tutorial";  // every tutorial level's name begins so
constexpr const char* TemplateLevel = "LevelTemplate";   // not played: its objects join every other level

// A saved verse's file: the name of its level and this, in the saved-music folder.
constexpr const char* VerseFileExtension = ".txt";

}  // namespace Framework
