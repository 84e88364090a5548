#pragma once
// The seed of a seeded random walk: the same every run, so that a failure on CI can be walked again; the
// environment's KYRAX_WALK_SEED=<n> walks from n instead, and KYRAX_WALK_SEED=random from a seed drawn afresh (told
// on stderr). A walk names the seed of each failure in its message.
#include <cstdint>

namespace kyrax_test_walk {
constexpr uint32_t kFixedWalkSeed = 20261216;
uint32_t WalkSeed();
}  // namespace kyrax_test_walk

using kyrax_test_walk::WalkSeed;
