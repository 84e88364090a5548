#pragma once
// The two layer lists of the output item and display set editors: the layers available and the
// layers chosen, in order, with the moves between them. Each item keeps its layer number; its text
// (eleven blanks, then the layer's name) is only what the list box shows.
#include <string>
#include <vector>

class CLayerArray;

class LayerLists {
 public:
  struct Item {
    int layer = 0;
    std::string text;
  };

  // Available: every layer 0..30 that no slot holds (sorted); chosen: the non-empty slots in order.
  void Fill(const CLayerArray& layers, const std::vector<int>& slotLayers);

  std::vector<Item> available;
  std::vector<Item> chosen;
  int availableSel = -1;
  int chosenSel = -1;

  bool HasLayer(int layer) const;
  std::vector<int> ChosenLayers() const;

  // "-->": the selected available item (the first when none) to the end of the chosen list.
  void Add();
  // "<--": the selected chosen item (the first when none) back to the sorted available list, whose selection
  // stays on its layer (on the returned one when it had none).
  void Remove();
  void AddAll();
  void RemoveAll();
  void MoveUp();
  void MoveDown();

 private:
  Item MakeItem(int layer) const;
  const CLayerArray* m_pLayers = nullptr;
};
