#pragma once
// The designs open, kept in the settings as designs open, close and change their names, and emptied by a clean
// exit: the start after a crash finds there the designs that were open when the program ended.
#include <string>
#include <vector>

class Profile;

// Written at once (flushed): a program killed a moment later leaves it.
void WriteOpenDesigns(Profile& profile, const std::vector<std::string>& paths);
std::vector<std::string> ReadOpenDesigns(const Profile& profile);
