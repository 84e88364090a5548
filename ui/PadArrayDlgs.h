#pragma once
// The windows of the array commands: rectangular and circular pad arrays, the coil, and the
// "Copy Rectangular Array..." dialog the document asks for. Each shows its texts from the
// dialogs/ model; OK checks them there and stays open after a refusal's message.
#include "dialogs/PadArrays.h"
#include "ui/TextFieldsDlg.h"

class wxComboBox;

class WxAddPadArrayDlg : public TextFieldsDlg {
 public:
  WxAddPadArrayDlg(wxWindow* parent, CDlgAddPadArray& model);

 private:
  bool Accept() override { return m_model->OnOK(); }
  CDlgAddPadArray* m_model;
};

class WxAddPadArrayCircularDlg : public TextFieldsDlg {
 public:
  WxAddPadArrayCircularDlg(wxWindow* parent, CDlgAddPadArrayCircular& model, const CKyraxDoc& doc);

 private:
  bool Accept() override;
  CDlgAddPadArrayCircular* m_model;
  const CKyraxDoc* m_pDoc;
};

class WxPlaceCoilDlg : public TextFieldsDlg {
 public:
  WxPlaceCoilDlg(wxWindow* parent, CPlaceCoilDlg& model, const CKyraxDoc& doc);

 private:
  bool Accept() override;
  CPlaceCoilDlg* m_model;
  const CKyraxDoc* m_pDoc;
};

class WxCopySelectedDlg : public TextFieldsDlg {
 public:
  WxCopySelectedDlg(wxWindow* parent, CopyArrayRequest& request);
  wxComboBox* Increment() const { return m_increment; }

 private:
  bool Accept() override;
  CopyArrayRequest* m_request;
  wxComboBox* m_increment = nullptr;
};

// What the document asks for "Copy Rectangular Array...".
class WxCopyArrayDialog : public CopyArrayDialog {
 public:
  explicit WxCopyArrayDialog(wxWindow* parent = nullptr) : m_parent(parent) {}
  bool Run(CopyArrayRequest& request) override;

 private:
  wxWindow* m_parent;
};

// The commands. Each keeps the document's cursor as it was and answers true when the board
// changed (the caller then redraws).
bool RunAddPadArray(wxWindow* parent, CKyraxDoc& doc);
bool RunAddPadArrayCircular(wxWindow* parent, CKyraxDoc& doc);
bool RunPlaceCoil(wxWindow* parent, CKyraxDoc& doc);
