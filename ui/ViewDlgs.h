#pragma once
// "Display componentstext" and "Padinfo" on wx.
class wxWindow;
struct CDisplayCompTextDlg;
struct CPadInfoDlg;
struct CPCBDesignInfoDlg;

// Each runs modally on the model; true on OK (the model then holds the choices).
bool RunCompTextDialog(wxWindow* parent, CDisplayCompTextDlg& model);
bool RunPadInfoDialog(wxWindow* parent, CPadInfoDlg& model);
// "PCB-design Info": the five values, read only; OK closes it.
void ShowDesignInfoDialog(wxWindow* parent, const CPCBDesignInfoDlg& info);
