/*
 * Reads the walk seed from KYRAX_WALK_SEED: unset or empty gives the fixed seed, "random" draws
 * one and prints it, and any other text must be a plain decimal that fits uint32_t.
 */
#include "WalkSeed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace kyrax_test_walk {

uint32_t WalkSeed() {
  const char* given = std::getenv("KYRAX_WALK_SEED");
  if (given == nullptr || *given == '\0') return kFixedWalkSeed;
  const std::string text = given;
  if (text == "random") {
    const uint32_t seed = static_cast<uint32_t>(std::random_device{}());
    std::fprintf(stderr, "KYRAX_WALK_SEED=random: walking from seed %u\n", seed);
    return seed;
  }
  char* end = nullptr;
  const unsigned long long n = std::strtoull(given, &end, 10);
  // strtoull accepts a leading minus and wraps it, so any '-' is refused, as are trailing
  // characters and values past 32 bits.
  if (*end != '\0' || text.find('-') != std::string::npos || n > UINT32_MAX) {
    ADD_FAILURE() << "KYRAX_WALK_SEED=\"" << text << "\" is neither a seed from 0 to " << UINT32_MAX << " nor \"random\"";
    return kFixedWalkSeed;
  }
  return static_cast<uint32_t>(n);
}

}  // namespace kyrax_test_walk
