#pragma once
// "Display componentstext" and "Padinfo" on wx.
class wxWindow;
struct CDisplayCompTextDlg;
struct CPadInfoDlg;

// Each runs modally on the model; true on OK (the model then holds the choices).
bool RunCompTextDialog(wxWindow* parent, CDisplayCompTextDlg& model);
bool RunPadInfoDialog(wxWindow* parent, CPadInfoDlg& model);
