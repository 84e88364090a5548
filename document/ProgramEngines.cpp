// The document as the autorouter sees it, and the router a document owns.
#include "document/ProgramEngines.h"

#include "document/KyraxDoc.h"
#include "engines/router/DrcRouter.h"
#include "engines/router/RouterDocument.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace {

// Adapted rather than derived: the document answers some of these names for other callers.
class DocRouterDocument : public RouterDocument {
 public:
  explicit DocRouterDocument(CKyraxDoc& doc) : doc_(doc) {}
  CNetArray& GetNetList() override { return *doc_.m_pNets; }
  const INetDocument& GetNetDocument() const override { return doc_; }
  const CKyraxFont& GetFont() const override { return *doc_.m_pFont; }
  const CTextArray& GetTexts() const override { return *doc_.m_pTexts; }
  int GetNetGroupMinSpace(int group) const override { return doc_.GetNetGroupMinSpace(group); }
  int GetCurLayer() const override { return doc_.GetCurLayer(); }
  void ApplyWorkLayer(int layer) override { doc_.ApplyWorkLayer(layer); }
  void SendMainWindowCommand(unsigned id) override {
    if (DocFrame* frame = doc_.GetMainFrame()) {
      frame->SendCommand(id);
    } else {
      doc_.RedrawBoardViews();
    }
  }

 private:
  CKyraxDoc& doc_;
};

// The router and the document side it works through, owned together by the document.
class DocRouterLink : public DocRouter {
 public:
  explicit DocRouterLink(CKyraxDoc& doc) : side_(doc), router_(side_) {}
  int GetPathPointCount() const override { return router_.GetPathPointCount(); }
  INetRouter* GetNetRouter() override { return router_.GetNetRouter(); }

 private:
  DocRouterDocument side_;
  CDrcRouter router_;
};

}  // namespace

std::unique_ptr<DocRouter> ProgramEngines::MakeRouter(CKyraxDoc& doc) { return std::make_unique<DocRouterLink>(doc); }

std::unique_ptr<PinSwapTool> ProgramEngines::MakePinSwap(CKyraxDoc& doc) { return pinSwap_ ? pinSwap_(doc) : nullptr; }
