#pragma once
// What the walks over every menu command's dialog share: the commands they leave out and the toolkit's own dialogs.
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

#include <set>

#include "core/CommandIds.h"

// Commands that end the program, or hand the run to the printer's own dialogs, which no hook answers; and the
// recent files, which open designs rather than dialogs.
inline bool WalkedByTheDialogWalks(unsigned id) {
  static const std::set<unsigned> leftOut = {ID_APP_EXIT, ID_FILE_PRINT_SETUP, ID_FILE_PRINT, ID_FILE_PRINT_DIRECT,
                                             ID_FILE_PRINT_PREVIEW};
  return !leftOut.count(id) && !(id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 16);
}

// The toolkit's own dialogs draw their own titles and run a loop of their own.
inline bool IsToolkitDialog(wxDialog* dialog) {
  return dynamic_cast<wxPrintDialogBase*>(dialog) || dynamic_cast<wxPageSetupDialogBase*>(dialog) ||
         dynamic_cast<wxMessageDialogBase*>(dialog) || dynamic_cast<wxFileDialogBase*>(dialog) ||
         dynamic_cast<wxDirDialogBase*>(dialog) || dynamic_cast<wxFontDialogBase*>(dialog) ||
         dynamic_cast<wxColourDialog*>(dialog);
}
