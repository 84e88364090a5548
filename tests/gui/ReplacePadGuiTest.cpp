// Replace Pads gives a part a shape of its own; Replace Shape takes it back to the shared one. Done again, the part
// gets its own shape again while the one left behind keeps its name: through the real frame, its tools and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "platform/Text.h"
#include "ui/BoardViewWindow.h"

namespace replace_pad_gui_test {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shape browser answered: Replace Shape chooses the design's own "RES".
class ChooseRes : public EditDialogs {
 public:
  bool ChooseShape(CKyraxDoc& doc, ShapeChoice& choice) override {
    choice.library = &doc.GetCacheLibrary();
    choice.shape = "RES";
    return true;
  }
};

class ReplacePadGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    board_->SetEditDialogs(std::make_unique<ChooseRes>());
    board_->SetFocus();
    CComponentArray& comps = *doc_->m_pComponents;
    for (int n = 0; n < comps.GetSize(); ++n)
      if (comps.GetReference(n) == "R1") r1_ = n;
    ASSERT_GE(r1_, 0);
    ASSERT_EQ(comps.GetShapeName(r1_), "RES");
    // Two padstacks other than the pin's, for the pad tool to put on it.
    const CPadStackArray& stacks = Cache().GetPadStacks();
    const int own = comps.GetPadStack(r1_, 0);
    for (int p = 0; p < stacks.GetCount() && q_ < 0; ++p) {
      if (p == own || p > CShapePadRec::kMaxPadStackIndex) continue;
      (p_ < 0 ? p_ : q_) = p;
    }
    ASSERT_GE(q_, 0);
  }

  CShapeLib& Cache() { return doc_->GetCacheLibrary(); }
  const CComponent& R1() { return *doc_->m_pComponents->GetComponent(r1_); }
  std::string R1Shape() { return doc_->m_pComponents->GetShapeName(r1_); }

  // Replace Pads with padstack p chosen, a click on R1's first pad.
  void ReplacePad(int p) {
    Cache().GetPadStacks().SetDefaultPadStack(2, p);
    ASSERT_TRUE(router_.Send(ID_COMP_REPLACE_PADS));
    Click(doc_->BoardToPixel(doc_->m_pComponents->GetPadPos(r1_, 0)));
    ASSERT_EQ(doc_->m_pComponents->GetPadStack(r1_, 0), p);
    EXPECT_TRUE(R1().TestFlag(CComponent::kFlagShapeModified));
  }
  // Replace Shape with "RES", a click on R1.
  void BackToRes() {
    ASSERT_TRUE(router_.Send(ID_COMP_REPLACE_SHAPE));
    Click(doc_->BoardToPixel(doc_->m_pComponents->GetPos(r1_)));
    ASSERT_EQ(R1Shape(), "RES");
    EXPECT_FALSE(R1().TestFlag(CComponent::kFlagShapeModified));
  }
  // Each name once in the Cache, and each found where it stands.
  void ExpectNamesOnce(const CShapeLib& lib) {
    std::set<std::string> names;
    for (int s = 0; s < lib.GetShapeCount(); ++s) {
      EXPECT_TRUE(names.insert(MakeLower1252(lib.GetShapeName(s))).second) << lib.GetShapeName(s);
      EXPECT_EQ(lib.FindShape(lib.GetShapeName(s)), s);
    }
  }

  int r1_ = -1;
  int p_ = -1;
  int q_ = -1;
};

TEST_F(ReplacePadGuiTest, ReplacePadAgainAfterReplaceShapeBackGivesTheOwnShapeAgain) {
  const int shapes = Cache().GetShapeCount();
  ASSERT_NO_FATAL_FAILURE(ReplacePad(p_));
  EXPECT_EQ(R1Shape(), "RES_R1");
  const int first = Cache().FindShape("RES_R1");
  ASSERT_NO_FATAL_FAILURE(BackToRes());

  // Another pad: the shape left behind keeps what it was, the part's new shape takes the next free name.
  ASSERT_NO_FATAL_FAILURE(ReplacePad(q_));
  EXPECT_EQ(R1Shape(), "RES_R1_2");
  EXPECT_EQ(Cache().GetShape(first)->GetPadStackIndex(0), p_);
  EXPECT_EQ(Cache().GetShapeCount(), shapes + 2);
  ASSERT_NO_FATAL_FAILURE(BackToRes());

  // The first pad again: the shape left behind is that shape already, and no part stands on it.
  ASSERT_NO_FATAL_FAILURE(ReplacePad(p_));
  EXPECT_EQ(doc_->m_pComponents->GetShapeIndex(r1_), first);
  EXPECT_EQ(Cache().GetShapeCount(), shapes + 2);
  EXPECT_EQ(Cache().GetShapeName(Cache().FindShape("RES")), "RES");
  EXPECT_TRUE(doc_->IsModified());
  ExpectNamesOnce(Cache());

  // Saved, closed and opened again, the part keeps its shape; saved as another file, it is the same bytes (the
  // sub-nets the first save stored are those the other pads give, as the reopened design numbers them).
  const std::string path = (temp_.Path() / "replaced.PCB").string();
  ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(path)));
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  ASSERT_NO_FATAL_FAILURE(OpenDesign(path));
  EXPECT_EQ(doc_->m_pComponents->GetShapeName(r1_), "RES_R1");
  EXPECT_EQ(doc_->m_pComponents->GetPadStack(r1_, 0), p_);
  ExpectNamesOnce(doc_->GetCacheLibrary());
  const std::string copy = (temp_.Path() / "replaced copy.PCB").string();
  ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(copy)));
  const std::vector<uint8_t> a = ReadBytes(path);
  const std::vector<uint8_t> b = ReadBytes(copy);
  const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  EXPECT_TRUE(a == b) << "first difference at byte " << (diff.first - a.begin()) << " of " << a.size();
}

}  // namespace replace_pad_gui_test
