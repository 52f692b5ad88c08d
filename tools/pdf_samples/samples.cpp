/*
 * Builds a fixed list of sample PDFs and writes them to a folder, one after another. An entry
 * pairs an optional settings step with a drawing function: the settings run before the document
 * begins, the drawing between its begin and end. The drawing functions start on the page that is
 * already current and open further ones themselves, so several entries can share one and differ
 * only in settings. The clock and random generator are process-wide state, pinned for the length
 * of the run and reset afterwards.
 */
#include "tools/pdf_samples/samples.h"

#include <algorithm>
#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "platform/base/date_time.h"
#include "platform/base/random.h"
#include "tools/pdf_samples/image_samples.h"
#include "tools/pdf_samples/metafile_samples.h"

namespace quillamy {

namespace {

// A frame round the page and a cross, so that every page shows its size and orientation.
void Frame(TPDFPage& P) {
  // The grey and the line width stay in force after the frame is drawn, so a caller that wants
  // other values sets them after calling Frame.
  P.SetRGBStrokeColor(0.6, 0.6, 0.6);
  P.SetLineWidth(1);
  // Rectangle takes two opposite corners, not a corner and a size, which is why the inset is
  // subtracted from the far sides.
  P.Rectangle(10, 10, P.Width() - 10, P.Height() - 10);
  P.MoveTo(10, 10);
  P.LineTo(P.Width() - 10, P.Height() - 10);
  P.MoveTo(P.Width() - 10, 10);
  P.LineTo(10, P.Height() - 10);
  P.Stroke();
}

// Each path is painted before the next is begun, so a colour change affects only the shapes after
// it. The protected samples draw this page too.
void Shapes(TPDFDocument& D) {
  TPDFPage& P = *D.CurrentPage();
  Frame(P);
  P.SetLineWidth(2);
  P.SetRGBColor(0.1, 0.3, 0.8);
  P.Rectangle(50, 50, 250, 150);
  P.Stroke();
  P.SetRGBFillColor(0.9, 0.8, 0.1);
  P.Ellipse(300, 50, 500, 150);
  P.FillAndStroke();
  P.SetRGBFillColor(0.2, 0.7, 0.3);
  P.RoundRect(50, 200, 250, 300, 40, 30);
  // This outline does not cross itself, so even-odd filling gives the same picture as the non-zero
  // rule would; the stars below are where the two differ.
  P.EoFillAndStroke();
  P.SetRGBFillColor(0.8, 0.2, 0.2);
  // The box comes first, then two points that bound the slice: the centre is (400, 300), and (500,
  // 300) and (400, 200) both lie on the edge, a quarter turn apart.
  P.Pie(300, 200, 500, 400, 500, 300, 400, 200);
  P.FillAndStroke();
  P.MoveTo(50, 450);
  P.CurveTo(150, 350, 250, 550, 350, 450);
  P.Stroke();
  // A star filled even-odd and non-zero.
  for (int K = 0; K < 2; ++K) {
    const double CX = 150 + K * 250, CY = 620, R = 90;
    for (int I = 0; I < 5; ++I) {
      // Steps of 144 degrees visit every second corner of a pentagon: -90, 54, 198, 342, 486. The
      // outline therefore crosses itself and winds twice round the middle, which even-odd leaves
      // empty (K = 0) and non-zero fills (K = 1).
      const double A = (I * 144 - 90) * 3.14159265358979 / 180;
      if (I == 0)
        P.MoveTo(CX + R * std::cos(A), CY + R * std::sin(A));
      else
        P.LineTo(CX + R * std::cos(A), CY + R * std::sin(A));
    }
    // Only four sides have been drawn by now; closing the path adds the fifth, from the last
    // corner back to the first.
    P.ClosePath();
    K == 0 ? P.EoFillAndStroke() : P.FillAndStroke();
  }
}

void Arcs(TPDFDocument& D) {
  TPDFPage& P = *D.CurrentPage();
  Frame(P);
  P.SetLineWidth(1.5);
  for (int I = 0; I < 12; ++I) {
    // Four columns and three rows, 130 units apart: I = 5 is column 1, row 1, so its box starts at
    // (170, 170).
    const int X = 40 + (I % 4) * 130, Y = 40 + (I / 4) * 130;
    P.SetRGBStrokeColor(I / 12.0, 0.2, 1 - I / 12.0);
    // The last angle grows from 30 to 360 degrees, so the twelfth arc is a whole turn.
    P.ArcByAngles(X, Y, X + 100, Y + 100, 0, 30 * (I + 1));
    P.Stroke();
  }
  P.SetRGBStrokeColor(0, 0, 0);
  P.ArcByPoints(40, 450, 240, 550, 240, 500, 140, 450);
  P.Stroke();
  P.ArcByPoints(300, 450, 500, 550, 400, 450, 400, 450);  // equal points: the full ellipse
  P.Stroke();
  P.SetRGBFillColor(0.4, 0.8, 0.9);
  P.Pie(40, 600, 240, 780, 240, 690, 140, 600);
  P.FillAndStroke();
}

void Colours(TPDFDocument& D) {
  TPDFPage& P = *D.CurrentPage();
  for (int R = 0; R < 8; ++R)
    for (int C = 0; C < 8; ++C) {
      // The divisors are floating point, since R / 7 in integers would be 0 for all rows but the
      // last. Row 7, column 0 gives (1, 0, 0.5).
      P.SetRGBFillColor(R / 7.0, C / 7.0, (R + C) / 14.0);
      // Cells are 60 units wide on a pitch of 64, which leaves gaps of 4; the last one ends at 40
      // + 7 * 64 + 60 = 548.
      P.Rectangle(40 + C * 64, 40 + R * 64, 100 + C * 64, 100 + R * 64);
      P.Fill();
    }
}

// The line spacing shrinks with the page so that everything fits. At a height of 842, Step is
// min(40, 602 / 18) = 33, the lines leave Y at 50 + 18 * 33 = 644, and the ellipse ends at 784,
// above the margin at 792.
void Dashes(TPDFDocument& D) {
  TPDFPage& P = *D.CurrentPage();
  // The number after the bracket is where in the pattern a line starts: "[8 8] 4" begins halfway
  // through its first dash. An empty bracket is a solid line.
  const char* Patterns[] = {"[] 0", "[8 8] 0", "[2 4] 0", "[12 4 2 4] 0", "[8 8] 4", "[1 3] 0"};
  // Eighteen lines, then a rectangle and an ellipse 140 units tall, within the page's margins.
  const int Step = std::min(40, (P.Height() - 2 * 50 - 140) / 18);
  int Y = 50;
  for (double Width : {0.5, 2.0, 5.0})
    for (const char* Dash : Patterns) {
      P.SetDash(Dash);
      P.SetLineWidth(Width);
      P.MoveTo(50, Y);
      P.LineTo(545, Y);
      P.Stroke();
      Y += Step;
    }
  // The state saved here has the last line's "[1 3] 0" and width 5. Neither shape below changes
  // the width, so both are drawn 5 wide.
  P.GSave();
  P.SetDash("[6 3] 0");
  P.Rectangle(50, Y, 545, Y + 60);
  P.Stroke();
  P.GRestore();
  P.SetDash("[6 3] 0");  // written again: the restore took the dash away
  P.Ellipse(50, Y + 80, 545, Y + 140);
  P.Stroke();
}

void PageSizes(TPDFDocument& D) {
  bool First = true;
  for (int Orientation = 0; Orientation < 2; ++Orientation)
    for (int Kind = 1; Kind < PageSizeKindCount; ++Kind) {
      // The document already has a page when drawing starts; asking for a new one on the first
      // round would leave a blank page in front.
      if (!First) D.NewPage();
      First = false;
      TPDFPage& P = *D.CurrentPage();
      // Size and orientation come before Frame, which reads the page's width and height to place
      // its lines.
      P.SetSize(Kind);
      P.SetOrientation(Orientation);
      Frame(P);
    }
}

void Links(TPDFDocument& D) {
  TPDFPage& P = *D.CurrentPage();
  // The second target holds parentheses and a backslash, characters with a meaning of their own in
  // PDF strings that have to be escaped there.
  const char* Targets[] = {"https://example.org/", "https://example.org/a(b)c?d=\\e", "mailto:someone@example.org"};
  for (int I = 0; I < 3; ++I) {
    const int Y = 60 + I * 80;
    P.SetRGBStrokeColor(0, 0, 1);
    P.Rectangle(60, Y, 360, Y + 40);
    P.Stroke();
    P.AddURLLink(Rect(60, Y, 360, Y + 40), Targets[I]);
  }
  D.NewPage();
  Frame(*D.CurrentPage());
  // The corners are given in reverse (left 360, right 60, top 700, bottom 660), so this link
  // covers a rectangle that is not in normal order.
  D.CurrentPage()->AddURLLink(Rect(360, 700, 60, 660), "https://example.org/second-page");
}

// Makes three chapters with two sections each and four subsections, 13 entries in all, over three
// pages. Chapter 2 and section 3.2 are closed, the other chapters and sections open.
void Outlines(TPDFDocument& D) {
  TPDFOutlines& O = D.Outlines();
  for (int C = 1; C <= 3; ++C) {
    TPDFOutlineEntry* Chapter = O.Add(nullptr, "Chapter " + std::to_string(C));
    Chapter->FExpanded = C != 2;
    Chapter->FColor = C == 1 ? 0x0000C0 : 0;
    if (C == 3) Chapter->FStyle = {osBold};
    for (int S = 1; S <= 2; ++S) {
      const std::string Number = std::to_string(C) + "." + std::to_string(S);
      TPDFOutlineEntry* Section = O.Add(Chapter, "Section " + Number);
      // A third level under 1.1 and 2.1 (open) and 3.2 (closed), so that open and closed
      // entries nest both ways.
      const int Subsections = Number == "1.1" ? 2 : Number == "2.1" || Number == "3.2" ? 1 : 0;
      Section->FExpanded = Number != "3.2";
      for (int T = 1; T <= Subsections; ++T) O.Add(Section, "Section " + Number + "." + std::to_string(T));
    }
    if (C > 1) D.NewPage();
    Frame(*D.CurrentPage());
  }
}

// The description is left empty for MakeSamples to fill in. Key and Options are captured by value
// because the settings step runs long after this call has returned; Name is kept as a bare
// pointer, so it must be a string that lives as long as the list, such as a literal.
TPdfSample Protected(const char* Name, TPDFKeyLength Key, TPDFCtiptoOptions Options) {
  return {Name, "",
          [=](TPDFDocument& D) {
            D.SetProtectionEnabled(true);
            D.SetProtectionKeyLength(Key);
            D.SetProtectionOptions(Options);
            D.SetUserPassword("user");
            D.SetOwnerPassword("owner");
            D.DocumentInfo().Title = "Protected sample";
          },
          Shapes};
}

// List order is the order of writing. An entry without settings has an empty Setup, which
// WritePdfSamples tests before calling.
std::vector<TPdfSample> MakeSamples() {
  std::vector<TPdfSample> S = {
      {"shapes.pdf", "rectangles, ellipses, rounded rectangles, pies, curves, fill rules", {}, Shapes},
      {"shapes_flate.pdf", "the shapes with Flate compression", [](TPDFDocument& D) { D.Compression = ctFlate; },
       Shapes},
      {"shapes_96dpi.pdf", "the shapes drawn at 96 units per inch", [](TPDFDocument& D) { D.SetResolution(96); },
       Shapes},
      {"arcs.pdf", "arcs of 30 to 360 degrees, arcs between points, a pie", {}, Arcs},
      {"colours.pdf", "an 8 by 8 grid of fill colours", [](TPDFDocument& D) { D.Compression = ctFlate; }, Colours},
      {"dashes.pdf", "dash patterns at three line widths", {}, Dashes},
      {"page_sizes.pdf", "every page size, portrait then landscape", {}, PageSizes},
      {"links.pdf", "link annotations on two pages", {}, Links},
      {"outlines.pdf", "an outline of chapters and sections",
       [](TPDFDocument& D) {
         D.SetVersion(v14);
         D.PageMode = pmUseOutlines;
       },
       Outlines},
      {"one_pass.pdf", "pages written as they close",
       [](TPDFDocument& D) {
         D.SetOnePass(true);
         D.Compression = ctFlate;
       },
       PageSizes},
      {"viewer.pdf", "page layout, page mode and viewer preferences",
       [](TPDFDocument& D) {
         D.PageLayout = plTwoColumnLeft;
         D.ViewerPreferences = {vpFitWindow, vpCenterWindow, vpHideToolBar};
         D.DocumentInfo().Title = "Viewer settings (sample)";
         D.DocumentInfo().Author = "Sample author \xC3\xA9\xE2\x82\xAC";  // é€
       },
       Colours},
      {"metafile_shapes.pdf", "shapes and clipping drawn on the page's metafile canvas",
       [](TPDFDocument& D) { D.SetResolution(96); }, MetafileShapesPage},
      {"metafile_text.pdf", "text in TrueType faces, styles and a rotated run, through the metafile",
       [](TPDFDocument& D) { D.SetResolution(96); }, MetafileTextPage},
      {"metafile_text_standard.pdf", "the metafile text page with the standard fonts standing in",
       [](TPDFDocument& D) {
         // Resolution and drawing match metafile_text.pdf, so the font setting alone separates the
         // two files.
         D.SetResolution(96);
         D.SetEmulateStandardFont(true);
       },
       MetafileTextPage},
      {"metafile_unicode_text.pdf", "Latin, Cyrillic, Greek and CJK text in embedded TrueType subsets",
       [](TPDFDocument& D) { D.SetResolution(96); }, MetafileUnicodeTextPage},
      {"images.pdf", "images in every encoding: Flate RGB, JPEG, CCITT G3, G3 2-D and G4, a masked picture", nullptr,
       ImagesPage},
  };
  S.push_back(Protected("protected_40.pdf", kl40, {coPrint, coCopyInformation}));
  // back() is the entry just added, so each description has to follow its own push_back directly.
  S.back().Description = "RC4 40-bit, passwords user and owner, print and copy allowed";
  S.push_back(Protected("protected_128.pdf", kl128, {coPrint, coPrintHi, coAssemble}));
  S.back().Description = "RC4 128-bit, passwords user and owner, printing and assembly allowed";
  S.push_back(Protected("protected_128_flate.pdf", kl128, {}));
  S.back().Description = "RC4 128-bit with Flate, nothing allowed";
  // The capture copies the old Setup before the assignment replaces it. Captured by reference,
  // Inner would be the new function itself and would call itself without end.
  S.back().Setup = [Inner = S.back().Setup](TPDFDocument& D) {
    Inner(D);
    D.Compression = ctFlate;
  };
  return S;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so references to it and its
// entries stay valid.
const std::vector<TPdfSample>& PdfSamples() {
  static const std::vector<TPdfSample> Samples = MakeSamples();
  return Samples;
}

std::vector<std::filesystem::path> WritePdfSamples(const std::filesystem::path& Folder) {
  std::filesystem::create_directories(Folder);
  // Pinned clock and generator: the samples are the same bytes on every run.
  SetClock([] { return EncodeDateTime(TDateTimeParts{2026, 1, 1, 12, 0, 0, 0}); });
  // One generator serves the whole loop, so the numbers a document draws depend on those written
  // before it: inserting a sample in the middle can change the bytes of later ones that use random
  // numbers.
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(1));
  std::vector<std::filesystem::path> Written;
  for (const TPdfSample& S : PdfSamples()) {
    // A fresh document for each sample keeps settings from leaking into the next.
    TPDFDocument D;
    D.DocumentInfo().Subject = S.Description;
    if (S.Setup) S.Setup(D);
    D.SetFileName(Folder / S.FileName);
    D.BeginDoc();
    S.Draw(D);
    D.EndDoc();
    // A path is listed only once EndDoc has returned, so the answer names finished files.
    Written.push_back(Folder / S.FileName);
  }
  // Takes the pinned clock and generator out again, so that later code in the same process does
  // not run on them.
  SetClock({});
  SetRandomGenerator(nullptr);
  return Written;
}

}  // namespace quillamy
