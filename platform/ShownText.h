#pragma once
// Texts that are only shown, built around file names: the program's own words are Windows-1252 bytes,
// a file name is the bytes the file system holds (UTF-8), and a message or title holds both.
#include <string>
#include <string_view>

// A well-formed UTF-8 sequence of two or more bytes is taken as it is, every other byte as
// Windows-1252. Program texts do not put a letter such as "Ã" right before a symbol such as "©",
// the only way Windows-1252 text could be mistaken for UTF-8.
std::string MixedTextToUtf8(std::string_view text);

// UTF-8 text with a place to break the line (U+200B, shown as nothing) after each "/" and within any
// run of more than `longest` characters without a blank: a message box wraps only at such places,
// and a long path would make it wider than the screen.
std::string WithLineBreakPlaces(std::string_view utf8, size_t longest);
