// The cursor keys in the lists whose dialogs show the model again when the list's selection changes: the
// Display Layerset sets, the Get Shape groups and shapes, the output jobs.
#include <dlfcn.h>
#include <glib-object.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "GuiTestUtil.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/ShapeLibArray.h"
#include "ui/ConfigOutputPage.h"
#include "ui/DisplayListDlg.h"
#include "ui/OutputJobDlg.h"
#include "ui/ShapeLibDlgs.h"

namespace list_keys_test {

// What GTK's list does for a cursor key: its key bindings emit "move-cursor" with a step (GtkMovementStep: 3 a
// line, 7 a page, 8 to an end) and a direction.
enum Step { kLine = 3, kPage = 7, kEnd = 8 };
void PressListKey(wxListBox* list, Step step, int direction) {
  gboolean handled = FALSE;
  g_signal_emit_by_name(list->m_treeview, "move-cursor", static_cast<int>(step), direction, &handled);
  EXPECT_TRUE(handled) << step << " " << direction;
  RunEventsUntil([] { return false; }, 20);
}

// Down, Page Down, Page Up, End, Up, Home; the list's selection follows, and `modelSel` (the line the dialog's
// model holds) with it.
void PressListKeys(wxListBox* list, const std::function<int()>& modelSel) {
  ASSERT_NE(list, nullptr);
  // Without a window manager a new window is active only under the pointer, which an earlier test may have left
  // anywhere: the window takes the keyboard itself. Not with gtk_window_present: that stamps the request with the
  // time of the last input this process saw, and the server ignores it once an earlier test moved the focus later.
  using WindowOf = GdkWindow* (*)(GtkWidget*);
  using Focus = void (*)(GdkWindow*, guint32);
  static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto focus = reinterpret_cast<Focus>(dlsym(RTLD_DEFAULT, "gdk_window_focus"));
  ASSERT_NE(windowOf, nullptr);
  ASSERT_NE(focus, nullptr);
  GtkWidget* top = wxGetTopLevelParent(list)->m_widget;
  ASSERT_NE(windowOf(top), nullptr);
  // Asked again, an active window would lose the focus for a moment.
  gboolean active = FALSE;
  g_object_get(top, "is-active", &active, nullptr);
  if (!active) focus(windowOf(top), 0);  // at the server's current time
  list->SetFocus();
  // GTK's list moves its cursor only while it holds the focus.
  ASSERT_TRUE(RunEventsUntil([list] {
    gboolean focus = FALSE;
    g_object_get(list->m_treeview, "has-focus", &focus, nullptr);
    return focus == TRUE;
  }, 5000));
  for (auto [step, direction] : {std::pair{kLine, 1}, {kPage, 1}, {kPage, -1}}) PressListKey(list, step, direction);
  const int last = static_cast<int>(list->GetCount()) - 1;
  PressListKey(list, kEnd, 1);
  EXPECT_EQ(list->GetSelection(), last);
  EXPECT_EQ(modelSel(), last);
  PressListKey(list, kLine, -1);
  EXPECT_EQ(list->GetSelection(), last - 1);
  EXPECT_EQ(modelSel(), last - 1);
  PressListKey(list, kEnd, -1);
  EXPECT_EQ(list->GetSelection(), 0);
  EXPECT_EQ(modelSel(), 0);
}

class NoQuestions : public ShapeBrowserHost {
 public:
  bool InputName(std::string&) override { return false; }
  bool NewShape(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  int PickCopyTarget(const std::vector<std::string>&, int) override { return -1; }
  bool IsEditingShape() const override { return false; }
  void HoldForEditing(std::unique_ptr<CShapeLib>) override {}
};

class ListKeysTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    ASSERT_TRUE(doc->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
  }
  std::unique_ptr<CKyraxDoc> doc;
};

TEST_F(ListKeysTest, DisplayLayersetFollowsTheCursor) {
  COutput& sets = *doc->m_pDisplaySets->GetJob(0);
  for (int i = 0; i < 30; ++i) {
    auto rec = std::make_unique<COutputRec>();
    rec->m_strName = "Set " + std::to_string(i);
    sets.m_aRecords.push_back(std::move(rec));
  }
  DisplayListDlg dlg(nullptr, *doc, {});
  dlg.Show();
  PressListKeys(static_cast<wxListBox*>(dlg.FindWindow(1250)), [&sets] { return sets.m_nCurRecord - 1; });
  dlg.Hide();
}

TEST_F(ListKeysTest, GetShapeGroupsAndShapesFollowTheCursor) {
  CShapeLibArray libs;
  for (int g = 0; g < 20; ++g) {
    auto lib = std::make_unique<CShapeLib>("GROUP" + std::to_string(g));
    for (int s = 0; s < 20; ++s) {
      const int shape = lib->AddShape("S" + std::to_string(s)).value();
      lib->AddShapePad(shape, 0, 0, 0, 0);
      lib->UpdateShapeRect(shape);
    }
    libs.AddLibrary(std::move(lib));
  }
  NoQuestions host;
  CEditShapeLibDlg model(*doc, libs, host);
  WxEditShapeLibDlg dlg(nullptr, model);
  dlg.Show();
  PressListKeys(dlg.Groups(), [&model] { return model.m_groups.sel; });
  PressListKey(dlg.Groups(), kLine, 1);  // past the design's own shapes to a group of 20
  ASSERT_EQ(dlg.Shapes()->GetCount(), 20u);
  PressListKeys(dlg.Shapes(), [&model] { return model.m_shapes.sel; });
  dlg.Hide();
}

TEST_F(ListKeysTest, OutputJobsFollowTheCursor) {
  wxDialog host(nullptr, wxID_ANY, "Output");
  auto* page = new ConfigOutputPage(&host, *doc);
  host.SetSize(700, 420);
  page->SetSize(host.GetClientSize());
  host.Show();
  for (int i = 0; i < 3; ++i) {
    DialogScript<WxOutputJobDlg> ok([](WxOutputJobDlg&) { return wxID_OK; });
    page->AddJob();
  }
  ASSERT_EQ(page->JobList()->GetCount(), 4u);
  PressListKeys(page->JobList(), [this] { return doc->m_pOutputJobs->GetCurJob(); });
  host.Hide();
}

}  // namespace list_keys_test
