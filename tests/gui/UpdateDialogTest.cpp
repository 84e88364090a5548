// The question of the update check on its wx dialog.
#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>

#include "GuiTestUtil.h"
#include "ShotUtil.h"
#include "platform/Shell.h"
#include "platform/wx/RasterPanel.h"
#include "ui/UpdateDialog.h"

namespace update_dialog_test {

// Answers every modal dialog shown while it lives with a fixed id, so ShowModal returns at once
// without waiting for a user, and it records that dialog's title.
class Answer : public wxModalDialogHook {
 public:
  explicit Answer(int id) : id_(id) { Register(); }
  ~Answer() override { Unregister(); }
  wxString title;

 protected:
  // Returning an id other than wxID_NONE keeps the dialog from being shown and makes ShowModal
  // return that id.
  int Enter(wxDialog* dialog) override {
    title = dialog->GetTitle();
    return id_;
  }
  void Exit(wxDialog*) override {}

 private:
  int id_;
};

TEST(UpdateDialog, ShowsBothVersionsAndOpensTheHistory) {
  ScriptedShell shell;
  ShellScope scope(shell);
  askForUpdate dialog(nullptr, "01.000", "02.001 beta", "http://dl.example/download/KyraxPCB_History.txt");
  auto* current = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(askForUpdate::ID_CURRENT_VERSION));
  auto* next = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(askForUpdate::ID_NEW_VERSION));
  ASSERT_TRUE(current && next);
  EXPECT_EQ(current->GetValue(), "01.000");
  EXPECT_EQ(next->GetValue(), "02.001 beta");
  EXPECT_EQ(dialog.GetTitle(), "Update Kyrax PCB");

  wxWindow* whatsNew = dialog.FindWindow(askForUpdate::ID_WHATS_NEW);
  ASSERT_NE(whatsNew, nullptr);
  // A button event sent straight to the button, so its handler runs without any pointer input.
  wxCommandEvent click(wxEVT_BUTTON, askForUpdate::ID_WHATS_NEW);
  click.SetEventObject(whatsNew);
  whatsNew->ProcessWindowEvent(click);
  // The click must have started exactly one program through the shell, with the history URL as its
  // only argument.
  ASSERT_EQ(shell.started.size(), 1u);
  EXPECT_EQ(shell.started[0].second, std::vector<std::string>{"http://dl.example/download/KyraxPCB_History.txt"});

  ShowAndCapture(dialog, &dialog).SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/update-question.png",
                                                    wxBITMAP_TYPE_PNG);
  dialog.Hide();
}

TEST(UpdateDialog, QuestionAnswersOkOnlyForTheDownloadPage) {
  WxUpdateQuestion question;
  {
    // The block ends the OK hook before the Cancel hook registers, so one hook answers each Ask.
    Answer answer(wxID_OK);
    // The dialog's wxID_OK comes back from Ask as IDOK.
    EXPECT_EQ(question.Ask("01.000", "02.000", "http://h/x"), IDOK);
    EXPECT_EQ(answer.title, "Update Kyrax PCB");
  }
  Answer answer(wxID_CANCEL);
  EXPECT_EQ(question.Ask("01.000", "02.000", "http://h/x"), IDCANCEL);
}

}  // namespace update_dialog_test
