/*
 * Test fixture that is also a RouterBoard, so tests reach the board's members directly.
 */
#pragma once
#include <gtest/gtest.h>

#include "RouterBoard.h"

class RouterFixture : public ::testing::Test, public RouterBoard {};
