#include "platform/wx/IntegerSpin.h"

#include <glib-object.h>

#include "platform/Text.h"

IntegerSpin::IntegerSpin(wxWindow* parent, wxWindowID id, int min, int max, int initial)
    : wxSpinCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max, initial) {
  // A numeric spin field throws away every key but digits as it comes: the "e" of "1e3" never reaches the field.
  g_object_set(G_OBJECT(GetHandle()), "numeric", FALSE, nullptr);
}

std::optional<int> IntegerSpin::Typed() const {
  const std::optional<int32_t> n = ParseInt(Text().utf8_string());
  return n ? std::optional<int>(*n) : std::nullopt;
}

void IntegerSpin::ShowNumber(int value) {
  keepText_ = false;  // the number is written over a text kept
  SetValue(value);
}

void IntegerSpin::SetText(const wxString& text) { g_object_set(G_OBJECT(GetHandle()), "text", text.utf8_str().data(), nullptr); }

wxSpinCtrl::GTKInputResult IntegerSpin::GTKInput(double* value) const {
  const GTKInputResult own = wxSpinCtrl::GTKInput(value);
  if (own != GTKInput_Default) return own;
  const std::optional<int> typed = Typed();
  keepText_ = !typed || *typed < GetMin() || *typed > GetMax();
  // A text the field cannot take reads as the number it held, which the toolkit then leaves alone.
  if (keepText_) {
    g_object_get(G_OBJECT(GetHandle()), "value", value, nullptr);
  } else {
    *value = *typed;
  }
  return GTKInput_Converted;
}

bool IntegerSpin::GTKOutput(wxString* text) const {
  if (keepText_) {
    keepText_ = false;
    *text = Text();
    return true;
  }
  return wxSpinCtrl::GTKOutput(text);
}
