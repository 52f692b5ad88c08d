// The viewer in the Qt window host, on Qt's offscreen platform: it shows an RVF document
// exactly as the engine paints it, scrolls by the control's steps with wheel and keys, lays the
// document out again when resized, and frees posted records with the widget. Controls made
// from the whitelist render themselves into bitmaps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimerEvent>
#include <QWheelEvent>
#include <cstring>
#include <filesystem>

#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_style.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/host/headless_window_host.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_window_host.h"
#include "tests/support/qt_test_app.h"

namespace quillamy {
namespace {

std::filesystem::path Sample() {
  return std::filesystem::path(QUILLAMY_TEST_DATA) / ".." / ".." / "samples" / "styles-and-lists.rvf";
}

struct QtViewer {
  // First: the application exists before any widget.
  struct TAppReady {
    TAppReady() { test::QtTestApp(); }
  } AppReady;
  TRVStyle Style;
  TViruZovi* Viewer = nullptr;
  TQtWindowHost Widget;
  QtViewer(int W, int H) {
    auto V = std::make_unique<TViruZovi>();
    Viewer = V.get();
    Viewer->SetStyle(&Style);
    EXPECT_TRUE(Viewer->LoadRVF(Sample()));
    Widget.resize(W, H);
    Widget.AttachOwned(std::move(V));
    Widget.show();
    Settle();
  }
  static void Settle() {
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
  }
};

TEST(QtViewer, ShowsTheDocumentAsTheEnginePaintsIt) {
  QtViewer Q(420, 300);
  ASSERT_GT(Q.Viewer->GetItemCount(), 0);
  ASSERT_GT(Q.Viewer->GetDocumentHeight(), 300);  // taller than the window: a vertical bar
  EXPECT_TRUE(Q.Widget.verticalScrollBar()->isVisible());
  const int W = Q.Widget.ClientWidth(), H = Q.Widget.ClientHeight();
  EXPECT_LT(W, 420);
  const QImage Shown = Q.Widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Shown.width(), W);

  // The same document painted by the engine alone, on a client area of the same size.
  TRVStyle Style;
  TViruZovi Engine;
  Engine.SetStyle(&Style);
  ASSERT_TRUE(Engine.LoadRVF(Sample()));
  THeadlessWindowHost Host(W, H);
  Host.Attach(&Engine);
  Host.Update();
  int Different = 0, Ink = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const QRgb P = Shown.pixel(X, Y);
      const TColorRef E = Host.Canvas().GetDevicePixel(X, Y);
      const TColorRef S = TColorRef(qRed(P)) | (TColorRef(qGreen(P)) << 8) | (TColorRef(qBlue(P)) << 16);
      Different += S != E;
      Ink += E != 0xFFFFFF;
    }
  EXPECT_EQ(Different, 0);
  EXPECT_GT(Ink, 500);  // the document shows, not an empty page
  Host.Detach();
}

TEST(QtViewer, WheelAndKeysScrollByTheControlsSteps) {
  QtViewer Q(300, 200);
  QWidget* Port = Q.Widget.viewport();
  const int Lines = QApplication::wheelScrollLines();
  QWheelEvent Wheel(QPointF(10, 10), Port->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Port, &Wheel);
  const int32_t AfterWheel = qRound(2.0 * Lines / 3);
  EXPECT_EQ(Q.Viewer->GetVPos(), AfterWheel);
  EXPECT_EQ(Q.Widget.verticalScrollBar()->value(), AfterWheel);
  QKeyEvent Down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&Q.Widget, &Down);
  EXPECT_EQ(Q.Viewer->GetVPos(), AfterWheel + 1);
  QKeyEvent PageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(&Q.Widget, &PageDown);
  EXPECT_EQ(Q.Viewer->GetVPos(), AfterWheel + 1 + Q.Widget.ClientHeight() / 10);
  QKeyEvent Home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(&Q.Widget, &Home);
  EXPECT_EQ(Q.Viewer->GetVPos(), 0);
  // The scroll bar's own line step goes through the control too.
  Q.Widget.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Q.Viewer->GetVPos(), 1);
  EXPECT_EQ(Q.Widget.verticalScrollBar()->value(), 1);
}

TEST(QtViewer, TabsOutsideTheViewersNavigationMoveTheFocusOn) {
  struct TCase {
    TRVTabNavigationType Mode;
    bool Stays;  // a plain Tab stays in the viewer
  } Cases[] = {{rvtnTab, true}, {rvtnCtrlTab, false}, {rvtnNone, false}};
  for (const TCase& C : Cases) {
    QtViewer Q(300, 200);
    QWidget Form;
    Q.Widget.setParent(&Form);
    QLineEdit Next(&Form);
    Next.move(0, 220);
    Form.show();
    Q.Viewer->SetTabNavigation(C.Mode);
    Q.Widget.setFocus();
    // The focus comes once the window system has made the window active.
    ASSERT_TRUE(test::QtWaitUntil([&Q] { return Q.Widget.hasFocus(); }, "the focus in the viewer"));
    QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&Q.Widget, &Tab);
    QtViewer::Settle();
    EXPECT_EQ(Q.Widget.hasFocus(), C.Stays) << int(C.Mode);
    EXPECT_EQ(Next.hasFocus(), !C.Stays) << int(C.Mode);
    Q.Widget.setParent(nullptr);
  }
}

TEST(QtViewer, ResizingLaysTheDocumentOutAgain) {
  QtViewer Q(500, 200);
  const int32_t Wide = Q.Viewer->GetDocumentHeight();
  Q.Widget.resize(250, 200);
  QtViewer::Settle();
  EXPECT_GT(Q.Viewer->GetDocumentHeight(), Wide);
  EXPECT_EQ(Q.Viewer->GetScrollHeight(), Q.Viewer->HeightInUnits(Q.Viewer->GetDocumentHeight()));
}

struct Counted : TDeferredEvent {
  explicit Counted(int* A) : Alive(A) { ++*Alive; }
  ~Counted() override { --*Alive; }
  int* Alive;
};

TEST(QtViewer, PostedRecordsArriveLaterOrAreFreedWithTheWidget) {
  int Alive = 0;
  {
    QtViewer Q(200, 100);
    int Jumps = 0;
    Q.Viewer->OnJump = [&](TCustomViruZovi*, int) { ++Jumps; };
    Q.Widget.PostDeferredEvent(std::make_unique<TRVJumpMessageData>());
    EXPECT_EQ(Jumps, 0);
    QtViewer::Settle();
    EXPECT_EQ(Jumps, 1);
    Q.Widget.PostDeferredEvent(std::make_unique<Counted>(&Alive));
    EXPECT_EQ(Alive, 1);
  }
  EXPECT_EQ(Alive, 0);
}

TEST(QtClipboard, DataObjectsTravelAsMimeData) {
  test::QtTestApp();
  TDataObject D;
  D.Set(CF_UNICODETEXT, std::string("h\0i\0\0\0", 6));
  D.Set(RegisterClipboardFormat("Rich Text Format"), "{\\rtf1 hi}");
  D.Set(RegisterClipboardFormat("ViruZovi Format"), std::string("\x03\0\0\0abc", 7));
  const std::unique_ptr<QMimeData> M = ToMimeData(D);
  EXPECT_EQ(M->text(), QStringLiteral("hi"));
  EXPECT_TRUE(M->hasFormat(QStringLiteral("text/rtf")));
  const TDataObject Back = FromMimeData(*M);
  ASSERT_NE(Back.Get(RegisterClipboardFormat("ViruZovi Format")), nullptr);
  EXPECT_EQ(*Back.Get(RegisterClipboardFormat("ViruZovi Format")), std::string("\x03\0\0\0abc", 7));
  EXPECT_EQ(*Back.Get(RegisterClipboardFormat("Rich Text Format")), "{\\rtf1 hi}");
  ASSERT_NE(Back.Get(CF_TEXT), nullptr);
  EXPECT_EQ(*Back.Get(CF_TEXT), "hi");
}

// HTML as other programs offer it (the bare page, UTF-8 or UTF-16 with its mark) reaches the
// engine with the header of offsets it reads; a payload that has its header already stays.
TEST(QtClipboard, HtmlFromOtherProgramsGetsItsHeader) {
  test::QtTestApp();
  const std::string Page = "<p><b>Gr\xC3\xBC\xC3\x9F</b> \xCE\xBA\xD0\xB6</p>";
  const std::u16string Wide = u"\uFEFF" + Utf8ToUtf16(Page);
  const std::string Headed = MakeHtmlPayload(Page);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {{"UTF-8", QByteArray::fromStdString(Page)},
               {"UTF-16 with its mark", QByteArray::fromStdString(Utf16ToRawLE(Wide))},
               {"with a header", QByteArray::fromStdString(Headed)}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QMimeData M;
    M.setData(QStringLiteral("text/html"), C.Bytes);
    const TDataObject D = FromMimeData(M);
    const std::string* Html = D.Get(RegisterClipboardFormat("HTML Format"));
    ASSERT_NE(Html, nullptr);
    EXPECT_EQ(*Html, Headed);
    const auto Offset = [&](const char* Key) {
      const size_t At = Html->find(Key);
      return At == std::string::npos ? size_t(0) : size_t(std::stoul(Html->substr(At + std::strlen(Key), 10)));
    };
    EXPECT_EQ(Html->substr(Offset("StartFragment:"), Offset("EndFragment:") - Offset("StartFragment:")), Page);
    EXPECT_EQ(Offset("StartHTML:"), Offset("StartFragment:"));
    EXPECT_EQ(Offset("EndHTML:"), Html->size());
  }
}

int CountNot(const TBitmap& B, TColor Color, int X0, int X1) {
  Color = static_cast<TColor>(ColorToRGB(Color));
  int N = 0;
  for (int Y = 0; Y < B.GetHeight(); ++Y)
    for (int X = X0; X < X1; ++X) N += B.GetPixel(X, Y) != Color;
  return N;
}

TEST(QtControls, RenderIntoBitmapsOfTheirSize) {
  test::QtTestApp();
  RegisterQtControlClasses();
  for (const char* Name : {"TButton", "TEdit", "TMemo", "TPanel", "TLabel"}) {
    std::unique_ptr<TControl> C = CreateRegisteredControl(Name);
    ASSERT_NE(C, nullptr) << Name;
    EXPECT_EQ(C->ClassName(), Name);
    C->SetBounds(0, 0, 120, 40);
    ASSERT_TRUE(C->ReadProperty(std::string(Name) == "TEdit" || std::string(Name) == "TMemo" ? "Text" : "Caption",
                                std::string("Hello")));
    const std::unique_ptr<TBitmap> B = C->RenderToBitmap();
    ASSERT_NE(B, nullptr) << Name;
    EXPECT_EQ(B->GetWidth(), 120);
    EXPECT_EQ(B->GetHeight(), 40);
    const int Drawn = CountNot(*B, clWhite, 0, 120);
    if (std::string(Name) == "TLabel")
      EXPECT_EQ(Drawn, 0);  // not windowed: an empty bitmap of its size
    else
      EXPECT_GT(Drawn, 20) << Name;
  }
  ResetControlClasses();
}

TEST(QtControls, AlignmentAndBorderShowInTheImage) {
  test::QtTestApp();
  TQtControl Memo(qckMemo);
  Memo.SetBounds(0, 0, 200, 40);
  Memo.SetText("Right");
  Memo.SetAlignment(taRightJustify);
  const std::unique_ptr<TBitmap> Right = Memo.RenderToBitmap();
  EXPECT_GT(CountNot(*Right, clWindow, 100, 190), CountNot(*Right, clWindow, 10, 100));
  TQtControl Edit(qckEdit);
  Edit.SetBounds(0, 0, 100, 24);
  Edit.SetBorder(false);
  const std::unique_ptr<TBitmap> Plain = Edit.RenderToBitmap();
  EXPECT_EQ(CountNot(*Plain, clWindow, 0, 100), 0);  // a plain filled box
  Edit.SetBorder(true);
  const std::unique_ptr<TBitmap> Framed = Edit.RenderToBitmap();
  EXPECT_GT(CountNot(*Framed, clWindow, 0, 100), 0);
  // Stored properties come back.
  TQtControl Copy(qckEdit);
  Edit.SetText("abc");
  Edit.WriteProperties([&](const std::string& N, const TControlPropValue& V) { Copy.ReadProperty(N, V); });
  EXPECT_EQ(Copy.GetText(), "abc");
  EXPECT_TRUE(Copy.GetBorder());
}

TEST(QtViewer, TheSelectionRectangleIsInScreenCoordinates) {
  QtViewer Q(200, 100);
  const QPoint Corner = Q.Widget.viewport()->mapToGlobal(QPoint(0, 0));
  const TRect R = Q.Viewer->GetSelectionRect();  // nothing selected: the visible area
  EXPECT_EQ(R.TopLeft(), Point(Corner.x(), Corner.y()));
  EXPECT_EQ(R.Width(), Q.Widget.viewport()->width());
  EXPECT_EQ(R.Height(), Q.Widget.viewport()->height());
}

TEST(QtHost, TheCaretBlinksAtTheDesktopsFlashTimeOnlyWhileFocused) {
  test::QtTestApp();
  QStyleHints* Hints = QGuiApplication::styleHints();
  const int SavedFlash = Hints->cursorFlashTime();
  Hints->setCursorFlashTime(100);  // on 50 ms, off 50 ms
  EXPECT_EQ(TQtWindowHost::CaretBlinkInterval(), 50);
  // The test delivers the blink's ticks itself: the timer's own never come in the test's time.
  Hints->setCursorFlashTime(2000000);
  TWindowClient Client;
  TQtWindowHost Widget;
  Widget.Attach(&Client);
  Widget.resize(100, 60);
  Widget.show();
  QtViewer::Settle();
  Widget.CreateCaret(2, 12);
  Widget.SetCaretPos(10, 10);
  Widget.ShowCaret(true);
  auto Pixel = [&] { return Widget.viewport()->grab().toImage().pixel(10, 12); };
  // Shown but not focused (the offscreen window may have taken the focus when shown): no
  // caret on the screen.
  QFocusEvent Out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&Widget, &Out);
  EXPECT_FALSE(Widget.CaretBlinking());
  EXPECT_FALSE(Widget.CaretOnScreen());
  const QRgb Off = Pixel();
  QFocusEvent In(QEvent::FocusIn, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(&Widget, &In);
  EXPECT_TRUE(Widget.CaretBlinking());
  ASSERT_TRUE(Widget.CaretOnScreen());
  EXPECT_NE(Pixel(), Off);  // drawn inverted over the picture
  // It goes off and comes back on the blink timer's ticks.
  const auto Tick = [&Widget] {
    QTimerEvent T(Widget.CaretBlinkTimerId());
    QCoreApplication::sendEvent(&Widget, &T);
  };
  Tick();
  EXPECT_TRUE(Widget.CaretBlinking());
  EXPECT_FALSE(Widget.CaretOnScreen());
  EXPECT_EQ(Pixel(), Off);
  Tick();
  EXPECT_TRUE(Widget.CaretOnScreen());
  EXPECT_NE(Pixel(), Off);
  // Moving it shows it at once.
  Tick();
  ASSERT_FALSE(Widget.CaretOnScreen());
  Widget.SetCaretPos(20, 10);
  EXPECT_TRUE(Widget.CaretOnScreen());
  EXPECT_NE(Widget.viewport()->grab().toImage().pixel(20, 12), Off);
  // The focus leaves: the blinking stops and the caret is gone from the screen.
  QCoreApplication::sendEvent(&Widget, &Out);
  EXPECT_FALSE(Widget.CaretBlinking());
  EXPECT_FALSE(Widget.CaretOnScreen());
  EXPECT_EQ(Widget.viewport()->grab().toImage().pixel(20, 12), Off);
  // A desktop that asks for a steady caret gets one.
  Hints->setCursorFlashTime(0);
  QCoreApplication::sendEvent(&Widget, &In);
  EXPECT_TRUE(Widget.CaretOnScreen());
  EXPECT_FALSE(Widget.CaretBlinking());
  Widget.DestroyCaret();
  EXPECT_FALSE(Widget.CaretOnScreen());
  Hints->setCursorFlashTime(SavedFlash);
  Widget.Detach();
}

TEST(QtViewer, TheInvertedFigureShowsOverRepaintsUntilErased) {
  QtViewer Q(300, 200);
  QWidget* Port = Q.Widget.viewport();
  const auto Grab = [&] { return Port->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  const QImage Before = Grab();
  // A sizing line at the mouse, drawn with an inverting pen outside painting.
  TViruZoviRVData& D = *Q.Viewer->RVData();
  int Owner = 0;
  D.AssignXorDrawing(
      [](TCustomRVFormattedData* Sender, TShiftState, int32_t X, int32_t) {
        Sender->DrawOnWindow([X](TCanvas& C) {
          C.Pen().SetMode(pmNot);
          C.MoveTo(X, 0);
          C.LineTo(X, 150);
        });
      },
      &Owner);
  D.UpdateXorDrawing(50, 0);
  QtViewer::Settle();
  // Grabbing repaints the whole viewport: the line is put back over the new picture.
  const QImage Drawn = Grab();
  EXPECT_EQ(Drawn.pixel(50, 40) & 0xFFFFFF, ~Before.pixel(50, 40) & 0xFFFFFF);
  EXPECT_EQ(Drawn.pixel(80, 40), Before.pixel(80, 40));
  EXPECT_TRUE(D.ClearXorDrawing());
  QtViewer::Settle();
  EXPECT_EQ(Grab(), Before);
  D.UnassignXorDrawing(&Owner);
  // Hints of items go to the viewport's tool tip.
  Q.Widget.SetHint("an item");
  EXPECT_EQ(Port->toolTip().toStdString(), "an item");
  Q.Widget.SetHint("");
  EXPECT_TRUE(Port->toolTip().isEmpty());
}

}  // namespace
}  // namespace quillamy
