#pragma once
// Two nets, or two net lists, compared record for record: what a rebuild or a clean-up leaves behind.
#include <gtest/gtest.h>

#include "nets/Net.h"
#include "nets/NetArray.h"

inline void ExpectSameNet(const CNet& x, const CNet& y) {
  EXPECT_EQ(x.GetName(), y.GetName());
  EXPECT_EQ(x.GetMinWidth(), y.GetMinWidth());
  EXPECT_EQ(x.GetMaxWidth(), y.GetMaxWidth());
  EXPECT_EQ(x.GetMinSpace(), y.GetMinSpace());
  EXPECT_EQ(x.GetPenTable(), y.GetPenTable());
  EXPECT_EQ(x.GetCurPen(), y.GetCurPen());
  EXPECT_EQ(x.GetCursor(), y.GetCursor());
  // The whole records: positions, layers, pens, flags and sub-net numbers.
  EXPECT_TRUE(x.GetPoints() == y.GetPoints());
  EXPECT_TRUE(x.GetPins() == y.GetPins());
  EXPECT_EQ(x.GetSubNetCount(), y.GetSubNetCount());
  EXPECT_EQ(x.IsSubNetsDirty(), y.IsSubNetsDirty());
  EXPECT_EQ(x.IsRatsnestDirty(), y.IsRatsnestDirty());
  EXPECT_TRUE(x.GetRatsnest() == y.GetRatsnest());
  EXPECT_EQ(x.GetRatsnestLength(), y.GetRatsnestLength());
  EXPECT_EQ(x.GetToDo(), y.GetToDo());
  EXPECT_EQ(x.GetSelectedCount(), y.GetSelectedCount());
  EXPECT_EQ(x.GetSelPadPoints(), y.GetSelPadPoints());
  EXPECT_EQ(x.GetSelTrackPoints(), y.GetSelTrackPoints());
}

inline void ExpectSameNets(CNetArray& a, CNetArray& b) {
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int n = 0; n < a.GetSize(); ++n) {
    SCOPED_TRACE(testing::Message() << "net " << n);
    ExpectSameNet(*a.GetNet(n), *b.GetNet(n));
  }
}
