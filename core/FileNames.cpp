/*
 * Shortens a name longer than max bytes to its start plus a hash tag, never splitting a UTF-8
 * character.
 */
#include "core/FileNames.h"

#include <cstdint>
#include <cstdio>

#include "platform/Text.h"

std::string FitFileName(const std::string& name, size_t max) {
  if (name.size() <= max) return name;
  char tag[10];
  std::snprintf(tag, sizeof tag, "~%08X", static_cast<unsigned>(StableHash32(name)));
  const size_t tagSize = 9;
  // With max 20 the cut starts at 11, then steps back past continuation bytes, so the tag follows
  // a whole character.
  size_t cut = max > tagSize ? max - tagSize : 0;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + tag;
}
