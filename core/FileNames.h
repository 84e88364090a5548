#pragma once
// Names of the files the program keeps beside the user's own (design backups, copies of older
// library files): they must fit wherever the user's own name fits.
#include <cstddef>
#include <string>

// name itself when it has at most max bytes; else its start, never cut inside a UTF-8 character,
// then "~" and eight hex digits of a hash of the whole name, max bytes in all. The same at every
// run, so the program finds its own files again; two long names with one start differ in the hash.
std::string FitFileName(const std::string& name, size_t max);
