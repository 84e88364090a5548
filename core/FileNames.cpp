#include "core/FileNames.h"

#include <cstdint>
#include <cstdio>

std::string FitFileName(const std::string& name, size_t max) {
  if (name.size() <= max) return name;
  uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char tag[10];
  std::snprintf(tag, sizeof tag, "~%08X", static_cast<unsigned>(hash));
  const size_t tagSize = 9;
  size_t cut = max > tagSize ? max - tagSize : 0;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + tag;
}
