#pragma once
// A library footprint edited with the whole board editor: the main frame keeps a working copy of
// the library and asks for a new document; the document becomes a shape-edit document of the
// library's current shape and, when it closes changed, writes the shape back into that copy.
#include <functional>
#include <string>

#include "document/DocHost.h"

class CKyraxDoc;
class CShapeLib;

// What the main frame's Edit Shape command hands over.
struct ShapeEditRequest {
  CShapeLib* library = nullptr;  // the working copy; its current shape is the one edited
  std::string libraryFolder;     // the folder of the shape-library file (the window's path)
  int units = 1;                 // 0 inch, 1 mm, 2 mil
  int outline = 0;               // an empty shape's outline: 0 rectangle, otherwise ellipse
  int width = 1000000;           // an empty shape's outline size
  int height = 1000000;
};

class LibraryShapeEdit : public ShapeEditSession {
 public:
  // sendToFrame: the commands the set-up sends to the main frame (View/Left Pane, Edit
  // Component Padstacks); may be empty.
  LibraryShapeEdit(const ShapeEditRequest& request, std::function<void(unsigned)> sendToFrame);

  // Whether the next new document is to be this shape edit; the set-up clears it.
  bool IsPending() const { return pending_; }
  bool SetUp(CKyraxDoc& doc) override;
  void WriteBack(CKyraxDoc& doc) override;
  CShapeLib* GetLibrary() override { return request_.library; }
  const ShapeEditRequest& GetRequest() const { return request_; }
  // Whether the close wrote the shape into the library copy: only when it was changed since the
  // last Save, or when it started empty (the editor gave it its first outline).
  bool WroteBack() const { return wroteBack_; }
  // Whether closing doc would write its shape back (WroteBack).
  bool WouldWriteBack(const CKyraxDoc& doc) const;
  // The shape went back into its library file, or was given up: the next close writes nothing unless it changes
  // again (the caller takes the document's change mark off).
  void Settled() { startedEmpty_ = false; }

 private:
  ShapeEditRequest request_;
  std::function<void(unsigned)> sendToFrame_;
  bool pending_ = true;
  bool startedEmpty_ = false;
  bool wroteBack_ = false;
};
