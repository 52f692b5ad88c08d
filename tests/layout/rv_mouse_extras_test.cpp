// The viewer under the mouse, continued: the inverted figure that follows the mouse, an item
// capturing the mouse, the drop caret, item hints and checkpoints scrolled into view; all on
// the headless host.
#include <gtest/gtest.h>

#include <sstream>

#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"

namespace quillamy {
namespace {

// A picture that records the mouse events it gets (coordinates relative to its draw item).
class TRecordingPicture : public TRVGraphicItemInfo {
 public:
  TRecordingPicture(TCustomRVData* RVData, std::vector<std::string>* Log) : TRVGraphicItemInfo(RVData), Log_(Log) {
    Image = std::make_unique<TBitmap>(20, 20);
  }
  ~TRecordingPicture() override {
    if (Log_) Log_->push_back("freed");
  }
  bool HandleMouseDown(int, uint32_t, int X, int Y, int, TCustomRVData*) override { return Note("down", X, Y); }
  bool HandleMouseMove(uint32_t, int X, int Y, int, TCustomRVData*) override { return Note("move", X, Y); }
  bool HandleMouseUp(int, uint32_t, int X, int Y, int, TCustomRVData*) override { return Note("up", X, Y); }

 private:
  bool Note(const char* What, int X, int Y) {
    std::ostringstream S;
    S << What << " " << X << "," << Y;
    Log_->push_back(S.str());
    return true;
  }
  std::vector<std::string>* Log_;
};

// The editor's data keeps the drop caret while a drag is over it; this one always does.
class TDropData : public TViruZoviRVData {
 public:
  using TViruZoviRVData::TViruZoviRVData;
  TRVDragDropCaretInfo Info;
  TRVDragDropCaretInfo* GetDragDropCaretInfo() override { return &Info; }
};

class TDropViewer : public TViruZovi {
 public:
  TDropViewer() { InitData(); }

 protected:
  std::unique_ptr<TViruZoviRVData> CreateRVData() override { return std::make_unique<TDropData>(this); }
};

// Item 0 "hello world foo", item 1 the hyperlink "click here", item 2 "second line text";
// characters are 12 pixels wide.
struct Viewer {
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TDropViewer V;
  THeadlessWindowHost Host{300, 200};
  Viewer() {
    Style->SelectionMode = rvsmChar;
    V.SetStyle(Style.get());
    V.AddText("hello world foo", 0, 0);
    V.AddText("click here", 2, 0);
    V.AddText("second line text", 0, 0);
  }
  ~Viewer() { Host.Detach(); }
  void Attach() { Host.Attach(&V); }
  TViruZoviRVData& D() { return *V.RVData(); }
  TPoint At(int ItemNo, int Char) {
    const TRVDrawLineInfo* L = D().DrawItems[D().FindFirstDrawItemOfItem(ItemNo)];
    return {L->Left + Char * 12 + 3, L->Top + 3 - D().GetVOffs()};
  }
  void Move(TPoint P, TShiftState Shift = 0) { Host.Client()->HostMouseMove(Shift, P.X, P.Y); }
  void Down(TPoint P) { Host.Client()->HostMouseDown(mbLeft, ssLeft, P.X, P.Y); }
  void Up(TPoint P) { Host.Client()->HostMouseUp(mbLeft, 0, P.X, P.Y); }
  uint32_t Pixel(int32_t X, int32_t Y) { return Host.Canvas().GetDevicePixel(X, Y) & 0xFFFFFF; }
  // The whole client picture, to compare before and after.
  std::vector<uint32_t> Picture() {
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < 200; ++Y)
      for (int32_t X = 0; X < 300; ++X) P.push_back(Pixel(X, Y));
    return P;
  }
};

TEST(XorDrawing, TheFigureFollowsTheMouseAndErasesItself) {
  Viewer T;
  T.Attach();
  T.Host.Update();
  const std::vector<uint32_t> Clean = T.Picture();
  int Calls = 0;
  // A vertical sizing line at the mouse, drawn with an inverting pen.
  const auto Line = [&](TCustomRVFormattedData* Sender, TShiftState, int32_t X, int32_t) {
    ++Calls;
    Sender->DrawOnWindow([X](TCanvas& C) {
      C.Pen().SetMode(pmNot);
      C.MoveTo(X, 0);
      C.LineTo(X, 200);
    });
  };
  int Owner = 0, Other = 0;
  T.D().AssignXorDrawing(Line, &Owner);
  EXPECT_TRUE(T.D().UsesXorDrawing(&Owner));
  EXPECT_FALSE(T.D().UsesXorDrawing(&Other));
  EXPECT_FALSE(T.D().IsXorDrawingVisible());
  const uint32_t Before = T.Pixel(100, 150);
  T.Move({100, 150});
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(T.D().IsXorDrawingVisible());
  EXPECT_EQ(T.Pixel(100, 150), ~Before & 0xFFFFFF);
  // Moving erases the line at the old point and draws it at the new one.
  T.Move({140, 150});
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(T.Pixel(100, 150), Before);
  EXPECT_NE(T.Pixel(140, 150), Clean[150 * 300 + 140]);
  // Repainting part of the window keeps the figure shown once, over the new picture.
  const std::vector<uint32_t> Shown = T.Picture();
  T.Host.InvalidateRect(TRect{120, 100, 160, 170});
  T.Host.Update();
  EXPECT_EQ(T.Picture(), Shown);
  EXPECT_TRUE(T.D().IsXorDrawingVisible());
  EXPECT_TRUE(T.D().ClearXorDrawing());
  EXPECT_FALSE(T.D().ClearXorDrawing());
  EXPECT_EQ(T.Picture(), Clean);
  T.Move({60, 20});
  // Only the installer removes it; removing erases what is shown.
  T.D().UnassignXorDrawing(&Other);
  EXPECT_TRUE(T.D().UsesXorDrawing(&Owner));
  T.D().UnassignXorDrawing(&Owner);
  EXPECT_FALSE(T.D().UsesXorDrawing(&Owner));
  EXPECT_EQ(T.Picture(), Clean);
  const int Drawn = Calls;
  T.Move({80, 20});
  EXPECT_EQ(Calls, Drawn);
  // A new figure replaces an old one after erasing it.
  T.D().AssignXorDrawing(Line, &Owner);
  T.Move({30, 30});
  T.D().AssignXorDrawing(Line, &Other);
  EXPECT_EQ(T.Picture(), Clean);
}

TEST(MouseCapture, TheCapturingItemGetsTheEventsAndNothingIsSelected) {
  Viewer T;
  std::vector<std::string> Log;
  auto Pic = std::make_unique<TRecordingPicture>(&T.D(), &Log);
  TRecordingPicture* Raw = Pic.get();
  T.V.AddItem("pic", std::move(Pic));  // item 3
  T.Attach();
  int32_t Left = -1, Top = -1;
  T.D().SetMouseCapture(Raw, Left, Top);
  const TRVDrawLineInfo* DI = T.D().DrawItems[T.D().FindFirstDrawItemOfItem(3)];
  EXPECT_EQ(Left, DI->Left);
  EXPECT_EQ(Top, DI->Top);
  EXPECT_EQ(T.D().MouseDrawItemNo, T.D().FindFirstDrawItemOfItem(3));
  // Events anywhere go to the item, relative to its draw item; the text is not selected.
  const TPoint P = T.At(0, 2), Q = T.At(0, 8);
  T.Down(P);
  T.Move(Q, ssLeft);
  T.Up(Q);
  ASSERT_EQ(Log.size(), 3u);
  std::ostringstream Want;
  Want << "down " << P.X - Left << "," << P.Y - Top;
  EXPECT_EQ(Log[0], Want.str());
  EXPECT_EQ(Log[1].substr(0, 4), "move");
  EXPECT_EQ(Log[2].substr(0, 2), "up");
  EXPECT_FALSE(T.D().SelectionExists(false, false));
  // Another item cannot release it; the capturing one can.
  T.D().ReleaseMouseCapture(nullptr);
  EXPECT_EQ(T.D().CaptureMouseItem, Raw);
  T.D().ReleaseMouseCapture(Raw);
  EXPECT_EQ(T.D().CaptureMouseItem, nullptr);
  T.Down(P);
  T.Move(Q, ssLeft);
  T.Up(Q);
  EXPECT_TRUE(T.D().SelectionExists(false, false));
  // Freeing the capturing item forgets the capture.
  T.D().SetMouseCapture(Raw, Left, Top);
  T.V.Clear();
  EXPECT_EQ(Log.back(), "freed");
  EXPECT_EQ(T.D().CaptureMouseItem, nullptr);
}

TEST(DropCaret, FollowsTheHitTestedPositionAndErasesItself) {
  Viewer T;
  int Justify = 0;
  {
    TParaInfo* P = T.Style->ParaStyles().Add();
    P->Alignment = rvaJustify;
    Justify = T.Style->ParaStyles().Count() - 1;
  }
  // A justified paragraph of two lines: the first line's later pieces get SpaceBefore.
  T.V.AddText("aa bb cc dd ee ff gg hh ii jj kk", 0, Justify);  // item 3
  auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&T.D(), std::make_unique<TBitmap>(20, 20), rvvaBaseline);
  T.V.AddItem("pic", std::move(Pic));  // item 4
  T.Attach();
  T.Host.Update();
  const std::vector<uint32_t> Clean = T.Picture();
  auto& Info = static_cast<TDropData&>(T.D()).Info;
  struct Case {
    const char* Name;
    int Item, ItemOffs;
  } Cases[] = {{"start of an item", 0, 1}, {"inside a word", 0, 4},    {"end of an item", 0, 16}, {"hyperlink", 1, 3},
               {"justified piece", 3, 7},  {"before a picture", 4, 0}, {"after a picture", 4, 1}};
  for (const Case& C : Cases) {
    int DrawNo = -1, DOffs = 0;
    T.D().ItemToDrawItem(C.Item, C.ItemOffs, DOffs, DrawNo);
    ASSERT_GE(DrawNo, 0) << C.Name;
    const TRVDrawLineInfo* D = T.D().DrawItems[DrawNo];
    int32_t Want;
    if (T.D().GetItem(C.Item)->StyleNo < 0)
      Want = C.ItemOffs > 0 ? D->Left + D->Width : D->Left;
    else
      Want = D->Left + D->SpaceBefore + (DOffs - 1) * 12;
    // The point in the middle of the character before the position (or the picture's half).
    TPoint P{Want - 3, D->Top + 3 - T.D().GetVOffs()};
    if (DOffs == 1 || T.D().GetItem(C.Item)->StyleNo < 0) P.X = Want + (C.ItemOffs > 0 ? -3 : 3);
    if (T.D().GetItem(C.Item)->StyleNo >= 0 && DOffs > 1) P.X = Want - 5;
    T.D().SetDragDropCaretFromPoint(P.X, P.Y);
    EXPECT_EQ(Info.RVData, &T.D()) << C.Name;
    EXPECT_EQ(Info.ItemNo, C.Item) << C.Name;
    EXPECT_EQ(Info.ItemOffs, C.ItemOffs) << C.Name;
    EXPECT_EQ(Info.X, Want) << C.Name;
    EXPECT_EQ(Info.Y, D->Top) << C.Name;
    EXPECT_EQ(Info.Height, D->Height) << C.Name;
    if (std::string(C.Name) == "justified piece") {
      EXPECT_GT(D->SpaceBefore, 0);
    }
    // Drawn: the pixel on an even row of the caret line is inverted.
    const int32_t Row = (D->Top - T.D().GetVOffs() + 1) / 2 * 2;
    EXPECT_EQ(T.Pixel(Info.X, Row), ~Clean[static_cast<size_t>(Row) * 300 + Info.X] & 0xFFFFFF) << C.Name;
    // Drawing it again erases it.
    T.D().DrawDragDropCaretOnOwnCanvas();
    EXPECT_EQ(T.Picture(), Clean) << C.Name;
    T.D().DrawDragDropCaretOnOwnCanvas();
  }
  T.D().DrawDragDropCaretOnOwnCanvas();
  EXPECT_EQ(T.Picture(), Clean);
}

TEST(ItemHints, TheHintOfTheItemUnderTheMouseGoesToTheHost) {
  Viewer T;
  T.D().GetItem(0)->Hint = "greeting";
  T.Attach();
  T.Move(T.At(0, 2));
  EXPECT_TRUE(T.Host.Hints.empty());  // hints are off
  T.V.SetOptions(T.V.GetOptions() | rvoShowItemHints);
  std::string Asked;
  T.V.OnItemHint = [&](TCustomViruZovi*, TCustomRVData*, int ItemNo, std::string& Hint) {
    Asked = std::to_string(ItemNo) + ":" + Hint;
    if (ItemNo == 2) Hint = "from the event";
  };
  T.Move(T.At(0, 2));
  ASSERT_FALSE(T.Host.Hints.empty());
  EXPECT_EQ(T.Host.Hints.back(), "greeting");
  EXPECT_EQ(Asked, "0:greeting");
  T.Move(T.At(2, 2));
  EXPECT_EQ(T.Host.Hints.back(), "from the event");
  T.Move(T.At(1, 2));  // a hyperlink without a hint
  EXPECT_EQ(T.Host.Hints.back(), "");
  T.Move(T.At(0, 2));
  T.Move({290, 190});  // nowhere: the hint goes away
  EXPECT_EQ(T.Host.Hints.back(), "");
}

// 60 one-line paragraphs; raising checkpoints A at item 0, B at 20 and C at 40, a silent one at
// item 10 and a raising end-of-document checkpoint E.
struct CheckpointViewer {
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi V;
  THeadlessWindowHost Host{300, 200};
  std::vector<std::string> Events;
  explicit CheckpointViewer(TCPEventKind Kind) {
    V.SetStyle(Style.get());
    TViruZoviRVData& D = *V.RVData();
    for (int I = 0; I < 60; ++I) {
      if (I == 0) D.AddCheckpoint("A", true, TRVTag());
      if (I == 10) D.AddCheckpoint("silent", false, TRVTag());
      if (I == 20) D.AddCheckpoint("B", true, TRVTag());
      if (I == 40) D.AddCheckpoint("C", true, TRVTag());
      V.AddText("line " + std::to_string(I), 0, 0);
    }
    D.AddCheckpoint("E", true, TRVTag());
    V.CPEventKind = Kind;
    V.OnCheckpointVisible = [this](TCustomViruZovi*, TRVCPInfo* CP) { Events.push_back(CP ? CP->Name : "nil"); };
    Host.Attach(&V);
  }
  ~CheckpointViewer() { Host.Detach(); }
  int32_t Y(int ItemNo) { return V.RVData()->DrawItems[V.RVData()->FindFirstDrawItemOfItem(ItemNo)]->Top; }
  // Scrolls so that the window starts at Top (a multiple of the scroll step) and answers the
  // events that fired.
  std::string ScrollTo(int32_t Top) {
    Events.clear();
    V.RVData()->ScrollTo(Top, true);
    if (Top < V.RVData()->DocumentHeight) {
      EXPECT_EQ(V.RVData()->GetVOffs(), Top);
    }
    std::string S;
    for (const auto& E : Events) S += (S.empty() ? "" : " ") + E;
    return S;
  }
};

TEST(Checkpoints, ReportedAsTheyComeIntoView) {
  for (TCPEventKind Kind : {cpeWhenVisible, cpeAsSectionStart}) {
    CheckpointViewer T(Kind);
    const int32_t Step = T.V.GetVSmallStep();
    const auto Round = [Step](int32_t Y) { return Y / Step * Step; };
    const int32_t B = T.Y(20), C = T.Y(40), H = T.V.RVData()->GetHeight();
    ASSERT_GT(C - B, H + 2 * Step);  // a window fits between B and C
    struct Step_ {
      int32_t Top;
      const char* WhenVisible;
      const char* AsSectionStart;
    } Steps[] = {
        {Step, "", "A"},                           // A just above, B below: nothing visible / A's section
        {Round(B) - 100, "B", "B"},                // B visible
        {Round(B) + Step, "nil", ""},              // B above, C below: none visible once / still B's section
        {Round(B) + 2 * Step, "", ""},             // nothing new
        {Round(C) - Step, "C", "C"},               // C at the top
        {T.V.RVData()->DocumentHeight, "E", "E"},  // scrolled to the end: the end checkpoint
        {0, "A", "A"},                             // back to the start
    };
    T.V.RVData()->LastRaisedCP = nullptr;
    for (const Step_& S : Steps) {
      EXPECT_EQ(T.ScrollTo(S.Top), Kind == cpeWhenVisible ? S.WhenVisible : S.AsSectionStart)
          << "top " << S.Top << " kind " << int(Kind);
    }
  }
}

TEST(Checkpoints, NothingWithoutAnEventOrAKind) {
  CheckpointViewer T(cpeNone);
  EXPECT_EQ(T.ScrollTo(T.V.GetVSmallStep() * 3), "");
  T.V.CPEventKind = cpeWhenVisible;
  T.V.OnCheckpointVisible = nullptr;
  EXPECT_EQ(T.ScrollTo(0), "");
  EXPECT_EQ(T.V.RVData()->LastRaisedCP, nullptr);
}

}  // namespace
}  // namespace quillamy
