// Edit/Paste of a design whose shapes cannot all join the design's library: the paste comes whole or not at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace paste_gui_test {

uint16_t Line(int pen) { return static_cast<uint16_t>(pen | (21 << 4)); }

class PasteGuiTest : public FrameFixture {};

// The design's library has every pen an outline can address in use, and the pasted design brings a part on a shape
// drawn with a width it lacks: that shape's copy is refused, and with it the whole paste. The part's nets and tracks
// must not come in without it.
TEST_F(PasteGuiTest, APasteWhoseShapeCannotBeCopiedAddsNothing) {
  OpenDesign();
  CShapeLib& cache = doc_->GetCacheLibrary();
  cache.CompactPens();
  ASSERT_LE(cache.GetPenCount(), 16);
  // Every pen up to 15 in use, each of its own width.
  const int full = cache.AddShape("ALL PENS").value();
  std::vector<uint32_t>& pens = cache.GetPens();
  for (int p = cache.GetPenCount(); p < 16; ++p) pens.push_back(static_cast<uint32_t>(1000 + p));
  for (int p = 1; p < 16; ++p) {
    cache.AddShapeLine(full, 0, 0, Line(0));
    cache.AddShapeLine(full, 1000 * p, 0, Line(p));
  }
  doc_->MarkSaved();

  // The same design, where the shape of its first part is drawn with one more width and named anew.
  CKyraxDoc source(env_);
  ASSERT_TRUE(source.OnOpenDocument(kCurrentDesign));
  ASSERT_GT(source.m_pComponents->GetSize(), 0);
  CShapeLib& theirs = source.GetCacheLibrary();
  const int wide = source.m_pComponents->GetShapeIndex(0);
  theirs.GetShape(wide)->SetName("WIDE");
  const int pen = theirs.AddPen(77777);
  ASSERT_LE(pen, 15);
  theirs.AddShapeLine(wide, 0, 0, Line(0));
  theirs.AddShapeLine(wide, 5000, 0, Line(pen));
  ASSERT_TRUE(shell_.SetClipboard(CKyraxDoc::kClipboardFormat, source.StoreDesign()));

  const int components = doc_->m_pComponents->GetSize();
  const int nets = doc_->m_pNets->GetSize();
  const auto points = [this] {
    int n = 0;
    for (int k = 0; k < doc_->m_pNets->GetSize(); ++k) n += doc_->m_pNets->GetNet(k)->GetPointCount();
    return n;
  };
  const int before = points();
  ASSERT_GT(before, 0);
  const int shapes = cache.GetShapeCount();
  const int padStacks = cache.GetPadStacks().GetCount();
  ASSERT_TRUE(router_.Send(ID_EDIT_PASTE));

  EXPECT_EQ(doc_->m_pComponents->GetSize(), components);
  EXPECT_EQ(doc_->m_pNets->GetSize(), nets);
  EXPECT_EQ(points(), before);
  EXPECT_EQ(cache.GetShapeCount(), shapes);
  EXPECT_EQ(cache.FindShape("WIDE"), -1);
  EXPECT_EQ(cache.GetPadStacks().GetCount(), padStacks);
  EXPECT_FALSE(doc_->IsModified());
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_NE(shell_.messages[0].text.find("\"WIDE\" cannot be copied"), std::string::npos) << shell_.messages[0].text;
}

}  // namespace paste_gui_test
