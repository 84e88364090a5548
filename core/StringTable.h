#pragma once
// The program's English string table: messages, captions, list headings and the prompts of the
// menu commands, under the ids the program has always used. Texts are Windows-1252.
//
// A command's entry holds its status-bar prompt and, after a line break, the text its menu or
// tool tip shows ("Draw\nDraw\tT"); an entry without a line break serves as both.
#include <string>

// The entry of id as it stands; an id without an entry gives the empty text.
std::string LoadResString(unsigned id);
// The entry up to its first line break (the prompt part); the whole entry when it has none.
std::string LoadPromptString(unsigned id);
// The entry after its first line break (the menu and tool-tip part); the whole entry when it has none.
std::string LoadTipString(unsigned id);
