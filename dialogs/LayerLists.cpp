/*
 * Keeps two item lists and their selections for a pair of list boxes. Fill splits the slot layers
 * into chosen (slot order) and available (sorted by text). Add and Remove then move one item
 * across, and each resets both selections so the boxes can be redrawn from the fields alone. The
 * bulk and reorder moves are built on these, and ChosenLayers reads the result back as layer
 * numbers. Fill must run before MakeItem can return names, since it stores the layer array.
 */
#include "dialogs/LayerLists.h"

#include <algorithm>

#include "model/LayerArray.h"

LayerLists::Item LayerLists::MakeItem(int layer) const {
  // Without a layer array the text is only the eleven blanks.
  return {layer, std::string(11, ' ') + (m_pLayers ? m_pLayers->GetLayerName(layer) : std::string())};
}

void LayerLists::Fill(const CLayerArray& layers, const std::vector<int>& slotLayers) {
  m_pLayers = &layers;
  available.clear();
  chosen.clear();
  for (int layer : slotLayers) {
    // A 0 slot is left out of the chosen list, yet it still keeps layer 0 out of the available
    // list below.
    if (layer != 0) chosen.push_back(MakeItem(layer));
  }
  for (int layer = 0; layer < CLayerArray::kLayerCount; ++layer) {
    if (std::find(slotLayers.begin(), slotLayers.end(), layer) == slotLayers.end()) {
      available.push_back(MakeItem(layer));
    }
  }
  // The list box is sorted by its text.
  std::stable_sort(available.begin(), available.end(), [](const Item& a, const Item& b) { return a.text < b.text; });
  availableSel = available.empty() ? -1 : 0;
  chosenSel = chosen.empty() ? -1 : 0;
}

bool LayerLists::HasLayer(int layer) const {
  return std::any_of(chosen.begin(), chosen.end(), [layer](const Item& i) { return i.layer == layer; });
}

std::vector<int> LayerLists::ChosenLayers() const {
  std::vector<int> layers;
  for (const Item& i : chosen) layers.push_back(i.layer);
  return layers;
}

namespace {
// The selection after removing item `removed`: the same position, or the last item.
int KeepPosition(int removed, size_t size) {
  if (size == 0) return -1;
  // For example, removing index 3 from a list now holding 3 items selects index 2; an empty list
  // gives -1.
  return std::min(removed, static_cast<int>(size) - 1);
}
}  // namespace

void LayerLists::Add() {
  if (available.empty()) return;
  // A selection outside the list falls back to the first item.
  const int from = availableSel >= 0 && availableSel < static_cast<int>(available.size()) ? availableSel : 0;
  chosen.push_back(available[static_cast<size_t>(from)]);
  available.erase(available.begin() + from);
  // The moved item becomes the selection, at the end of the chosen list.
  chosenSel = static_cast<int>(chosen.size()) - 1;
  availableSel = KeepPosition(from, available.size());
}

void LayerLists::Remove() {
  if (chosen.empty()) return;
  const int from = chosenSel >= 0 && chosenSel < static_cast<int>(chosen.size()) ? chosenSel : 0;
  const Item item = chosen[static_cast<size_t>(from)];
  chosen.erase(chosen.begin() + from);
  // The available list keeps the layer selected in it, so that the next "-->" goes on where the last one left
  // off; with none selected, the layer that came back is.
  const bool kept = availableSel >= 0 && availableSel < static_cast<int>(available.size());
  const int keptLayer = kept ? available[static_cast<size_t>(availableSel)].layer : 0;
  // lower_bound puts the item before any equal text, so the available list stays sorted for the
  // next Remove.
  const auto at = std::lower_bound(available.begin(), available.end(), item,
                                   [](const Item& a, const Item& b) { return a.text < b.text; });
  const int inserted = static_cast<int>(at - available.begin());
  available.insert(at, item);
  availableSel = inserted;
  if (kept) {
    // The kept layer is found again by its number, because the insertion may have shifted it. For
    // example, with availableSel 2 and the item inserted at 0, the selection moves to 3.
    for (size_t i = 0; i < available.size(); ++i)
      if (static_cast<int>(i) != inserted && available[i].layer == keptLayer) availableSel = static_cast<int>(i);
  }
  chosenSel = KeepPosition(from, chosen.size());
}

void LayerLists::AddAll() {
  // Resetting the selection to 0 each time moves the items in their sorted order, and leaves
  // availableSel at -1 and the last item selected in the chosen list.
  while (!available.empty()) {
    availableSel = 0;
    Add();
  }
}

void LayerLists::RemoveAll() {
  // Each pass removes the first chosen item until the list is empty, leaving chosenSel at -1.
  while (!chosen.empty()) {
    chosenSel = 0;
    Remove();
  }
}

void LayerLists::MoveUp() {
  // Nothing happens at the first item or with no valid selection; the selection follows the moved
  // item.
  if (chosenSel <= 0 || chosenSel >= static_cast<int>(chosen.size())) return;
  std::swap(chosen[static_cast<size_t>(chosenSel)], chosen[static_cast<size_t>(chosenSel - 1)]);
  --chosenSel;
}

void LayerLists::MoveDown() {
  // Nothing happens at the last item or with no selection.
  if (chosenSel < 0 || chosenSel + 1 >= static_cast<int>(chosen.size())) return;
  std::swap(chosen[static_cast<size_t>(chosenSel)], chosen[static_cast<size_t>(chosenSel + 1)]);
  ++chosenSel;
}
