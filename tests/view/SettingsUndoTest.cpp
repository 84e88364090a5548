// Undo takes back what its own step changed. A stored setting changed by the board's keys, the toolbar's boxes or
// the mouse wheel without a step of its own stays as the user set it when an older step is undone or redone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "document/DocFixture.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "view/CommandRouter.h"
#include "view/ContextToolbar.h"
#include "view/KyraxView.h"
#include "view/PlaneCommands.h"
#include "view/QuietViewHost.h"

namespace settings_undo_test {

class BoxHost : public QuietViewHost, public PlaneCommandHost {
 public:
  std::map<ComboKind, ComboEntry> combos;
  bool GetComboChoice(ComboKind kind, ComboEntry& entry) const override {
    const auto it = combos.find(kind);
    if (it == combos.end()) return false;
    entry = it->second;
    return true;
  }
};

// What the inputs may change that the design stores: its settings and the default padstacks of its library.
struct Stored {
  DesignSettings settings;
  std::array<int, 3> padStacks{};
  // The current pens and the current net, kept in the collections a snapshot holds.
  std::array<int, 2> pens{};
  int net = 0;
  bool operator==(const Stored&) const = default;
};

class SettingsUndoTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_TEST_DATA_DIR) + "/pcb/current.PCB")));
    view = std::make_unique<CKyraxView>(*doc, host);
    view->OnSize(400, 300, 800, 600);
    view->RegisterCommands(target);
    view->RegisterSettingsCommands(target);
    planes = std::make_unique<PlaneCommands>(*view, host);
    planes->Register(target);
    router.SetTarget(RouteLevel::ActiveView, &target);
    // A net of its own is current, so that the pen box has a net's pen to change.
    doc->m_pNets->SetCurNet(1);
  }

  Stored Now() {
    const CPadStackArray& stacks = doc->m_pCacheLib->GetPadStacks();
    return {doc->StoreSettings(),
            {stacks.GetDefaultPadStack(CPadStack::kUsageGeneral), stacks.GetDefaultPadStack(CPadStack::kUsageShape),
             stacks.GetDefaultPadStack(CPadStack::kUsageVia)},
            {doc->m_pNets->GetCurNet() ? doc->m_pNets->GetCurNet()->GetCurPen() : -1,
             doc->m_pLines->GetCurPen()},
            doc->m_pNets->GetCurNetIndex()};
  }

  // A step of its own, as a menu command makes it: a text added, and one setting switched with it.
  void Step(bool CKyraxDoc::*setting) {
    doc->RunAsUndoStep([&] {
      CKyraxText text;
      text.SetText("STEP");
      text.SetLayer(21);
      doc->m_pTexts->AddText(&text);
      doc->m_pTexts->SelectAll(false);
      (*doc).*setting = !((*doc).*setting);
    });
  }

  // An entry of the box other than what the design shows now.
  bool ChooseOther(ComboKind kind) {
    ComboEntry entry;
    switch (kind) {
      case ComboKind::Layer:
        for (int layer = 1; layer < CKyraxDoc::kLayerCount; ++layer) {
          if (layer != doc->GetCurLayer() && doc->m_pLayers->IsLayerEnabled(layer)) {
            entry = {doc->m_pLayers->GetLayerName(layer), 0};
            break;
          }
        }
        break;
      case ComboKind::PadStack: {
        const CPadStackArray& stacks = doc->m_pCacheLib->GetPadStacks();
        const int now = stacks.GetDefaultPadStack(doc->m_nPadComboMode);
        for (int s = 0; s < stacks.GetCount() && entry.text.empty(); ++s)
          if (s != now && stacks.GetPadStackName(s) != CPadStackArray::kDummyName)
            entry = {stacks.GetPadStackName(s), s};
        break;
      }
      case ComboKind::Pen: entry = {"", doc->GetCurPen() == 0 ? 1 : 0}; break;
      case ComboKind::Net: entry = {"", doc->GetCurNetIndex() == 1 ? 2 : 1}; break;
      case ComboKind::Plane: entry = {"", doc->m_nCurPlane == 0 ? -1 : 0}; break;
      case ComboKind::None: return false;
    }
    if ((kind == ComboKind::Layer || kind == ComboKind::PadStack) && entry.text.empty()) return false;
    host.combos[kind] = entry;
    return true;
  }

  BoxHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  std::unique_ptr<PlaneCommands> planes;
  CommandTarget target;
  CommandRouter router;
};

// Every key the board takes (bare, with Shift, with Ctrl), every character, the wheel and every box of the
// toolbar, each given between two steps. Two undos take both steps back, each with the setting it switched, and
// keep whatever the input set; two redos give both back. An input that is a step of its own is taken back by its
// undo with nothing else.
TEST_F(SettingsUndoTest, UndoKeepsWhatAnInputWithoutAStepSetAfterTheStep) {
  struct Input {
    std::string what;
    std::function<void()> give;
  };
  std::vector<Input> inputs;
  for (int vk = 0x08; vk <= 0x87; ++vk) {
    for (const KeyMods mods : {KeyMods{}, KeyMods{true, false}, KeyMods{false, true}}) {
      inputs.push_back({"key " + std::to_string(vk) + (mods.shift ? " shift" : mods.ctrl ? " ctrl" : ""),
                        [this, vk, mods] { view->OnKeyDown(vk, mods); }});
    }
  }
  for (int c = 0x20; c < 0x7f; ++c)
    inputs.push_back({"character " + std::string(1, static_cast<char>(c)), [this, c] { view->OnChar(c, {}); }});
  for (int delta : {120, -120}) {
    inputs.push_back({"wheel " + std::to_string(delta), [this, delta] { view->OnMouseWheel(delta); }});
  }
  for (int k = 1; k <= kComboKinds; ++k) {
    const auto kind = static_cast<ComboKind>(k);
    inputs.push_back({"box " + std::to_string(k), [this, kind] {
                        ASSERT_TRUE(ChooseOther(kind)) << "no other entry for box " << static_cast<int>(kind);
                        ASSERT_TRUE(router.Send(GetComboInfo(kind).command));
                      }});
  }

  std::vector<std::string> keptWithoutStep, ownSteps;
  // Each input is walked twice: once right after the first step, once after that step was undone and redone, which
  // leaves the list standing at the state the redo came back to: the input's step starts from it, not after it.
  for (const bool bounce : {false, true})
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.what + (bounce ? " after undo and redo" : ""));
    doc->ClearUndo();
    const int texts = doc->m_pTexts->GetSize();
    const Stored start = Now();
    Step(&CKyraxDoc::m_bPenstyle45);
    if (bounce) {
      doc->Undo();
      doc->Redo();
    }
    const uint64_t steps = doc->UndoStepsTaken();
    const Stored before = Now();
    input.give();
    doc->SettleUndo();
    const Stored given = Now();
    const bool ownStep = doc->UndoStepsTaken() != steps;
    Step(&CKyraxDoc::m_bTracksOfComps);
    const Stored end = Now();
    if (given != before && !bounce) (ownStep ? ownSteps : keptWithoutStep).push_back(input.what);

    if (ownStep) {
      doc->Undo();
      doc->Undo();
      EXPECT_EQ(Now(), before) << "the undo of the input took back more or less than it";
      doc->Undo();
    } else {
      doc->Undo();
      doc->Undo();
      // What the first step switched is as before it; the second step's switch is as the input left it, and
      // so is everything else.
      Stored expected = given;
      for (size_t i = 0; i < expected.settings.size(); ++i)
        if (start.settings[i] != before.settings[i]) expected.settings[i] = start.settings[i];
      EXPECT_TRUE(Now() == expected) << "undo brought back a setting the input changed after the step";
    }
    EXPECT_EQ(doc->m_pTexts->GetSize(), texts);
    while (doc->CanRedo()) doc->Redo();
    EXPECT_TRUE(Now() == end) << "redo did not give back the state before the undos";
    // The steps' texts go again, so that no input's snapshots copy the texts of every input before it.
    while (doc->CanUndo()) doc->Undo();

    // The next input starts from the idle tool at rest.
    view->OnKeyDown(0x1B, {});
    view->SetMode(ID_VIEW_IDLE);
    doc->SettleUndo();
  }
  // The walk reached the inputs that set stored settings without a step.
  std::string kept;
  for (const std::string& w : keptWithoutStep) kept += w + "; ";
  RecordProperty("kept", kept);
  const auto reached = [](const std::vector<std::string>& list, std::initializer_list<const char*> any) {
    for (const char* what : any)
      if (std::find(list.begin(), list.end(), what) != list.end()) return true;
    return false;
  };
  EXPECT_TRUE(reached(keptWithoutStep, {"key 49", "key 50", "key 51", "key 52"})) << "the layer keys";
  // The keys of menu switches the design keeps are steps as their menu entries are.
  EXPECT_TRUE(reached(ownSteps, {"key 116"})) << "F5";
  EXPECT_TRUE(reached(ownSteps, {"key 85 ctrl"})) << "Ctrl+U";
  EXPECT_TRUE(reached(ownSteps, {"character *"})) << "the snap switch";
  EXPECT_TRUE(reached(keptWithoutStep, {"box 1"})) << "the layer box";
  EXPECT_TRUE(reached(ownSteps, {"box 3"})) << "the padstack box";
}

}  // namespace settings_undo_test
