// Edit/Paste of a design whose shapes cannot all join the design's library: the paste comes whole or not at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/DrawRec.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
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
  ASSERT_TRUE(source.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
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

// Something of the pasted design that finds no room in this one (a track width its net's pen table cannot take, a
// line width past the 15 a line can use, a via's padstack past the 512 a pin can name) refuses the whole paste with
// the table's one message: drawn as a move, in another width or without the via, the copper would come changed. An
// unused padstack of theirs takes no room: with one slot left, the via's padstack takes it and the paste comes.
TEST_F(PasteGuiTest, WhatFindsNoRoomRefusesThePasteWithOneMessage) {
  struct Case {
    const char* what;
    const char* message;  // empty: the paste comes
  };
  for (const Case& k : {Case{"track width", "The pen table of net"}, Case{"line width", "graphic lines is full"},
                        Case{"via padstack", "padstack table is full"}, Case{"unused padstack", ""}}) {
    SCOPED_TRACE(k.what);
    const std::string what = k.what;
    OpenDesign();
    CKyraxDoc source(env_);
    ASSERT_TRUE(source.OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
    CPadStackArray& ourStacks = doc_->GetCacheLibrary().GetPadStacks();
    if (what == "track width") {
      // Their first net with copper gets a width ours lacks; ours has every pen in use, each of its own width.
      int n = 1;
      while (n < source.m_pNets->GetSize() && source.m_pNets->GetNet(n)->GetPenCount() < 2) ++n;
      ASSERT_LT(n, source.m_pNets->GetSize());
      CNet& theirs = *source.m_pNets->GetNet(n);
      theirs.ReplacePenWidth(theirs.GetPenWidth(1), 77777);
      CNet& ours = *doc_->m_pNets->GetNet(doc_->m_pNets->FindNet(theirs.GetName()));
      for (int w = 1000; ours.GetPenCount() < CNet::kMaxPens; ++w) {
        const int pen = ours.FindOrAddPen(w);
        ASSERT_GT(pen, 0);
        ours.AddTrack(0, w, 100, w, 1, pen);
      }
    } else if (what == "line width") {
      CDrawRecArray& lines = *doc_->m_pLines;
      for (uint32_t w = 1000; lines.GetPenCount() <= CDrawRec::kMaxPen; ++w) {
        ASSERT_GE(lines.AddPenWidth(w), 0);
      }
      const int pen = source.m_pLines->AddPenWidth(88888);
      ASSERT_GT(pen, 0);
      source.m_pLines->AddPoint(0, 0, 21, 0, 0);
      source.m_pLines->AddPoint(5000, 0, 21, pen, 0);
    } else {
      // A via on a padstack of their own; ours has no slot left, or one.
      CPadStackArray& theirStacks = source.GetCacheLibrary().GetPadStacks();
      if (what == "unused padstack") {
        ASSERT_GE(theirStacks.AddPadStack("UNUSED", 1, -700, -700, 700, 700, 300, 0, 0, 0), 0);
      }
      const int stack = theirStacks.AddPadStack("VIA-NEW", 1, -900, -900, 900, 900, 400, 0, 0, 0);
      ASSERT_GE(stack, 0);
      ASSERT_TRUE(source.m_pNets->GetNet(1)->AddVia(2000, 2000, stack, 0, false));
      const int room = what == "unused padstack" ? 1 : 0;
      for (int w = 1; ourStacks.GetCount() < CPadStackArray::kMaxPinPadStacks - room; ++w) {
        ASSERT_GE(ourStacks.AddPadStack("FILL" + std::to_string(w), 1, -w, -w, w, w, 0, 0, 0, 0), 0);
      }
    }
    ASSERT_TRUE(shell_.SetClipboard(CKyraxDoc::kClipboardFormat, source.StoreDesign()));
    doc_->MarkSaved();
    const std::vector<uint8_t> before = doc_->StoreDesign();
    const int components = doc_->m_pComponents->GetSize();
    shell_.messages.clear();
    ASSERT_TRUE(router_.Send(ID_EDIT_PASTE));
    if (*k.message == 0) {
      EXPECT_TRUE(shell_.messages.empty());
      EXPECT_EQ(doc_->m_pComponents->GetSize(), 2 * components);
      EXPECT_EQ(ourStacks.GetCount(), CPadStackArray::kMaxPinPadStacks);
      EXPECT_TRUE(doc_->IsModified());
    } else {
      EXPECT_TRUE(doc_->StoreDesign() == before) << "the refused paste changed the design";
      EXPECT_FALSE(doc_->IsModified());
      ASSERT_EQ(shell_.messages.size(), 1u);
      EXPECT_NE(shell_.messages[0].text.find(k.message), std::string::npos) << shell_.messages[0].text;
    }
    doc_->MarkSaved();
    window_->Close(true);
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace paste_gui_test
