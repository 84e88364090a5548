// The tool commands: their update rules by work layer and design, what each does besides choosing
// its tool, and End Mode.
#include "view/ToolCommands.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "io/OutputArray.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

#include "edit/EditDialogs.h"
#include "model/ShapeLib.h"

namespace tool_commands_test {

// Records the commands the view sends instead of running them, and hands out its own shape browser
// as the edit dialogs.
class QuietHost : public QuietViewHost {
 public:
  std::vector<unsigned> commands;
  void SendCommand(unsigned id) override { commands.push_back(id); }
  // The shape browser: the design's first Cache shape when a choice is wanted.
  class Browser : public EditDialogs {
   public:
    bool choose = false;
    // With choose false the browser answers as if cancelled; it also refuses when the Cache
    // library has no shapes, and otherwise picks shape 0.
    bool ChooseShape(CKyraxDoc& doc, ShapeChoice& choice) override {
      if (!choose || doc.GetCacheLibrary().GetShapeCount() == 0) return false;
      choice.library = &doc.GetCacheLibrary();
      choice.shape = doc.GetCacheLibrary().GetShapeName(0);
      return true;
    }
  } browser;
  EditDialogs* GetEditDialogs() override { return &browser; }
};

// Answers each dialog from the front of its queue; an empty queue or a nullopt entry answers
// Cancel. The presets and titles record what each command offered.
class ScriptedDialogs : public ToolCommandDialogs {
 public:
  std::deque<std::optional<int>> compTextAnswers;  // none: Cancel
  std::deque<std::optional<std::string>> lineAnswers;
  std::vector<int> compTextPresets;
  std::vector<std::string> lineTitles;
  bool RunSelectCompText(int& choice) override {
    // Recorded before the answer overwrites it, so a test sees what the command preset.
    compTextPresets.push_back(choice);
    const auto answer = compTextAnswers.empty() ? std::nullopt : compTextAnswers.front();
    if (!compTextAnswers.empty()) compTextAnswers.pop_front();
    if (!answer) return false;
    choice = *answer;
    return true;
  }
  bool RunEditLine(const std::string& title, std::string& text) override {
    lineTitles.push_back(title);
    const auto answer = lineAnswers.empty() ? std::nullopt : lineAnswers.front();
    if (!lineAnswers.empty()) lineAnswers.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
  }
};

// The work layer set directly: SetCurLayer refuses layers the design does not use.
void SetLayer(CKyraxDoc& doc, int layer) { doc.m_pDisplaySets->GetCurRecord()->m_nWorkLayer = layer; }

class ToolCommandsTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    view = std::make_unique<CKyraxView>(*doc, host);
    RegisterToolCommands(*view, target, dialogs);
    router.SetTarget(RouteLevel::ActiveView, &target);
  }
  CommandState State(unsigned id) { return router.Query(id); }

  QuietHost host;
  ScriptedDialogs dialogs;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  CommandTarget target;
  CommandRouter router;
};

TEST(ToolCommandRules, ElectricalLayers) {
  // Layers 0 to 31: only 1 to 16 and 26 are electrical.
  for (int layer = 0; layer <= 31; ++layer)
    EXPECT_EQ(IsElectricalLayer(layer), (layer >= 1 && layer <= 16) || layer == 26) << layer;
}

TEST_F(ToolCommandsTest, UpdateRulesFollowTheWorkLayer) {
  struct Case {
    int layer;
    bool tracks, via, lines;
  } cases[] = {
      {1, true, true, false},   {16, true, true, false},  {26, false, true, false},
      {0, false, false, true},  {17, false, false, true}, {21, false, false, true},
      {25, false, false, true}, {27, false, false, true}, {30, false, false, true},
  };
  for (const Case& c : cases) {
    SetLayer(*doc, c.layer);
    // Guards against SetLayer not taking, which would make the rows below test the wrong layer.
    ASSERT_EQ(doc->GetCurLayer(), c.layer);
    EXPECT_EQ(State(ID_TRACKS_ADD).enabled, c.tracks) << c.layer;
    EXPECT_EQ(State(ID_TRACKS_DELETE_SEGMENTS).enabled, c.tracks) << c.layer;
    EXPECT_EQ(State(ID_TRACKS_ADD_REMOVE_VIA).enabled, c.via) << c.layer;
    EXPECT_EQ(State(ID_LINES_ADD_COILS).enabled, c.lines) << c.layer;
    EXPECT_EQ(State(ID_LINES_EDIT).enabled, c.lines) << c.layer;
    // Check-only commands stay enabled whatever the layer.
    EXPECT_TRUE(State(ID_BOARD_PLACE_TEXT).enabled);
    EXPECT_TRUE(State(ID_PADS_MOVE_ROTATE).enabled);
  }
}

TEST_F(ToolCommandsTest, TheCurrentToolIsChecked) {
  SetLayer(*doc, 21);
  ASSERT_TRUE(router.Send(ID_LINES_ADD_CIRCLES));
  EXPECT_TRUE(doc->IsTool(ID_LINES_ADD_CIRCLES));
  EXPECT_EQ(State(ID_LINES_ADD_CIRCLES).checked, true);
  EXPECT_EQ(State(ID_LINES_ADD).checked, false);
  // A disabled command is refused: the tool stays.
  EXPECT_FALSE(router.Send(ID_TRACKS_ADD));
  EXPECT_TRUE(doc->IsTool(ID_LINES_ADD_CIRCLES));
}

TEST_F(ToolCommandsTest, ComponentCommandsNeedComponents) {
  if (doc->GetComponentCount() == 0) GTEST_SKIP() << "the fixture has no components";
  EXPECT_TRUE(State(ID_COMP_MOVE_ROTATE).enabled);
  // A design made fresh has no components, so every component command but Add is disabled there.
  auto empty = MakeDoc();
  CKyraxView emptyView(*empty, host);
  CommandTarget t;
  RegisterToolCommands(emptyView, t, dialogs);
  CommandRouter r;
  r.SetTarget(RouteLevel::ActiveView, &t);
  ASSERT_EQ(empty->GetComponentCount(), 0);
  for (unsigned id : {ID_COMP_MOVE_ROTATE, ID_COMP_COPY, ID_COMP_DELETE, ID_COMP_MIRROR, ID_COMP_PROPERTIES,
                      ID_COMP_REPLACE_PADS, ID_COMP_REPLACE_SHAPE, ID_COMP_ROTATE, ID_COMP_ROTATE_90,
                      ID_COMP_SET_POSITION, ID_COMP_SNAP_TO_GRID, ID_COMP_MOVE_ROTATE_TEXT})
    EXPECT_FALSE(r.Query(id).enabled) << id;
  EXPECT_TRUE(r.Query(ID_COMP_ADD).enabled);
}

TEST_F(ToolCommandsTest, EditCommandsMoveTheWorkLayerWhereTheToolWorks) {
  struct Case {
    unsigned id;
    int before, after;
  } cases[] = {
      {ID_LINES_EDIT, 3, 21}, {ID_LINES_EDIT, 26, 21}, {ID_LINES_EDIT, 23, 23},
      {ID_TRACKS_EDIT, 21, 2}, {ID_TRACKS_EDIT, 5, 5},
  };
  for (const Case& c : cases) {
    SetLayer(*doc, c.before);
    // Lines/Edit is disabled on copper layers in the menus; the command itself is what is tested.
    target.FindHandler(c.id)->operator()(c.id, 0);
    EXPECT_TRUE(doc->IsTool(c.id));
    EXPECT_EQ(doc->GetCurLayer(), c.after) << c.id << " from " << c.before;
  }
  // The whole filter value the last case left is compared.
  EXPECT_EQ(doc->m_nSelFilter, 0x10000001u);
}

TEST_F(ToolCommandsTest, AddPadsNeedsAPadstackInTheDesign) {
  SetLayer(*doc, 21);
  const bool hasStacks = doc->GetCacheLibrary().GetPadStacks().GetCount() > 0;
  ASSERT_TRUE(router.Send(ID_PADS_ADD_MANUALLY));
  EXPECT_EQ(doc->IsTool(ID_PADS_ADD_MANUALLY), hasStacks);
  // With padstacks the tool is taken and the work layer moves from 21 to 1; without any, neither
  // changes.
  EXPECT_EQ(doc->GetCurLayer(), hasStacks ? 1 : 21);

  auto empty = MakeDoc();
  empty->GetCacheLibrary().GetPadStacks().RemoveAll();
  CKyraxView emptyView(*empty, host);
  CommandTarget t;
  RegisterToolCommands(emptyView, t, dialogs);
  const unsigned before = empty->GetTool();
  // Called directly on a design whose padstacks were all removed: the tool stays what it was.
  t.FindHandler(ID_PADS_ADD_MANUALLY)->operator()(ID_PADS_ADD_MANUALLY, 0);
  EXPECT_EQ(empty->GetTool(), before);
}

TEST_F(ToolCommandsTest, SetPadOrderStartsAtAValidPadAndRefusesAnyOther) {
  const CNet* net = doc->m_pNets->GetCurNet();
  const int pads = net ? net->GetViaCount() : 0;
  ASSERT_GE(pads, 1);
  // The range comes from the current net's via count, so the text names its real upper bound.
  const std::string refusal = "First pad must lie between 1 and " + std::to_string(pads) + ".";
  struct Case {
    std::optional<std::string> answer;
    int expected;
    bool refused;  // the message shown, the order left where it was
  } cases[] = {
      {"0", 7, true},     {"-3", 7, true}, {std::to_string(pads + 1), 7, true}, {"x", 7, true},
      {"2.5", 7, true},   {"2,5", 7, true}, {"99999999999999999999", 7, true},  {std::nullopt, 1, false},
      {" " + std::to_string(pads) + " ", pads, false},
  };
  for (const Case& c : cases) {
    const std::string name = c.answer.value_or("<cancel>");
    dialogs.lineAnswers = {c.answer};
    // Reset each case, so a value left by the case before cannot pass for the expected one.
    doc->m_nPadOrderNext = 7;
    shell.messages.clear();
    ASSERT_TRUE(router.Send(ID_PADS_SET_ORDER));
    EXPECT_EQ(doc->m_nPadOrderNext, c.expected) << name;
    EXPECT_TRUE(doc->IsTool(ID_PADS_SET_ORDER));
    if (c.refused) {
      ASSERT_EQ(shell.messages.size(), 1u) << name;
      // A text that is no number is told so; a number out of range gets the range.
      const bool number = name.find_first_not_of("-0123456789") == std::string::npos;
      EXPECT_EQ(shell.messages[0].text,
                number ? refusal : "First pad: \"" + name + "\" is not a whole number. Enter an integer.")
          << name;
    } else {
      EXPECT_TRUE(shell.messages.empty()) << name;
    }
  }
  // The title the dialog was last opened with.
  EXPECT_EQ(dialogs.lineTitles.back(), "Set first pad");
}

TEST_F(ToolCommandsTest, CommandsWithAQuestionFirst) {
  if (doc->GetComponentCount() == 0) GTEST_SKIP() << "the fixture has no components";
  // Move/Rotate Text: Cancel changes nothing; OK stores the kind and chooses the tool.
  const int kind = doc->GetCompTextType();
  // The answer queue is empty, so the dialog is cancelled and neither the tool nor the kind
  // changes.
  router.Send(ID_COMP_MOVE_ROTATE_TEXT);
  EXPECT_FALSE(doc->IsTool(ID_COMP_MOVE_ROTATE_TEXT));
  EXPECT_EQ(doc->GetCompTextType(), kind);
  // The dialog is preset one below the stored kind, and answer 2 is stored as 3.
  EXPECT_EQ(dialogs.compTextPresets.back(), kind - 1);
  dialogs.compTextAnswers = {2};
  router.Send(ID_COMP_MOVE_ROTATE_TEXT);
  EXPECT_TRUE(doc->IsTool(ID_COMP_MOVE_ROTATE_TEXT));
  EXPECT_EQ(doc->GetCompTextType(), 3);

  // Replace Shape without a chosen shape keeps the tool.
  router.Send(ID_COMP_REPLACE_SHAPE);
  EXPECT_TRUE(doc->IsTool(ID_COMP_MOVE_ROTATE_TEXT));
  host.browser.choose = true;
  router.Send(ID_COMP_REPLACE_SHAPE);
  EXPECT_TRUE(doc->IsTool(ID_COMP_REPLACE_SHAPE));
  EXPECT_GE(view->GetReplaceShape(), 0);  // the tool knows the shape it puts on the parts

  // Pad rotation opens its dialog after choosing the tool.
  router.Send(ID_PADS_ROTATE);
  EXPECT_TRUE(doc->IsTool(ID_PADS_ROTATE));
  // The command the host recorded last.
  EXPECT_EQ(host.commands.back(), 33052u);
}

TEST_F(ToolCommandsTest, EndModeWithTheIdleToolActsAsEscape) {
  doc->SetTool(ID_BOARD_SELECTION_TOOL);
  // From the selection tool, End Mode chooses the idle tool.
  ASSERT_TRUE(router.Send(ID_EDIT_END_MODE));
  EXPECT_TRUE(doc->IsTool(ID_VIEW_IDLE));
  doc->SetEditState(2);
  router.Send(ID_EDIT_END_MODE);
  // With edit state 2, End Mode brings it to 1.
  EXPECT_TRUE(doc->IsEditState(1));
}

}  // namespace tool_commands_test
