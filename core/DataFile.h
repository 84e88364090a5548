#pragma once
// Where the files the program needs at run time (stroke font, starter library) are found.
#include <string>
#include <vector>

// The first of these folders that holds a readable file of that name: the one named by the
// environment variable KYRAX_DATA_DIR, <program folder>/../share/kyrax, <program folder>/data and,
// for a program run in its build tree, the folder named by the file kBuildDataFolderFile beside it.
// When none has it, the path in the first of them, so that the caller's load reports the missing
// file with a path the user can act on.
std::string FindDataFile(const std::string& name);
// Those folders, in the order they are searched (whether they exist or not).
std::vector<std::string> DataFolders();
// The same for a program in exeFolder.
std::vector<std::string> DataFoldersBeside(const std::string& exeFolder);
// Written by the build beside the programs of a build tree, never installed: one line, the source
// tree's data folder.
inline constexpr const char* kBuildDataFolderFile = "kyrax-build-data.txt";
// Whether path names a file in one of those folders or in the "Library" folder beside the program:
// a file the program ships, which it reads but never writes (an installed one is not the user's,
// a build tree's is part of the source).
bool IsShippedFile(const std::string& path);
