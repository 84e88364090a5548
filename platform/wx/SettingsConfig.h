#pragma once
// The settings store made from the settings file or from text, in a file of its own holding those calls alone, so
// that nothing else can write a file in their company. The store is written out only by WxProfile::Flush, to
// memory and then through the safe write: wx then finds nothing left to write to the file itself.
#include <memory>

class wxFileConfig;
class wxString;

// The store as read from the file at path (absolute), complaints logged through wx.
std::unique_ptr<wxFileConfig> ReadSettingsFile(const wxString& path);

// A store of text alone, tied to no file.
std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& text);
