/*
 * Builds small metafiles record by record, plays them through TMetafileInterpreter and checks two
 * things: the state left at the end and the callbacks made on the way. Emf wraps the records into
 * a complete file, Play runs it with a TLog as the sink and hands back the interpreter together
 * with the logged calls. TLog reads the interpreter's state from inside its callbacks, so the
 * expected strings also fix whether a callback comes before or after the state changes.
 */
#include "platform/graphics/metafile_interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/window_mapping.h"
#include "tests/platform/graphics/emf_record_builders.h"

namespace quillamy {
namespace {

using Records = std::vector<std::string>;

// AddRaw puts each record in as it stands, so a body can hold records that a normal writer would
// not produce. Handles is the size of the object table with slot 0 included: the default of 4
// leaves slots 1 to 3 for objects.
std::string Emf(const Records& Body, uint16_t Handles = 4) {
  TEmfWriter W;
  for (const std::string& R : Body) W.AddRaw(R);
  return W.Finish({0, 0, 99, 99}, {0, 0, 2645, 2645}, Handles, {800, 600}, {212, 159});
}

// Writes down which callback each record reached, and what the state was there.
class TLog final : public TMetafileSink {
 public:
  // The log must be given the very interpreter that plays into it, as its entries are built from
  // that interpreter's current state.
  explicit TLog(const TMetafileInterpreter& I) : I_(I) {}
  // Receives the records for which no special callback was made. That includes a selection, a
  // restore or a creation that had no effect, which is how the tests tell it from one that worked.
  void Record(const TEmfRecord& R) override { Calls.push_back("record " + std::to_string(R.Type)); }
  void SelectObject(const TEmfRecord&, const TMetafileObject& O) override {
    // The state still holds the object the selection replaces.
    Calls.push_back("select " + std::to_string(O.Kind) + " over pen colour " + std::to_string(I_.DC().Pen.Color));
  }
  void SaveDC(const TEmfRecord&) override { Calls.push_back("save " + std::to_string(I_.SavedDepth())); }
  // Called when the state has already been restored: SavedDepth gives the new depth, while the old
  // depth and the state that was left come in as arguments.
  void RestoreDC(const TEmfRecord&, const TMetafileDC& Previous, size_t DepthBefore) override {
    Calls.push_back("restore " + std::to_string(DepthBefore) + "->" + std::to_string(I_.SavedDepth()) + " from bk " +
                    std::to_string(Previous.BkColor));
  }
  void CreatePatternBrush(const TEmfRecord&, const TEmfPatternBrush&, TMetafileBrush& B) override {
    Calls.push_back("pattern " + std::to_string(B.Color));
    // The brush is passed by reference and changed here, so that a test can check that the
    // interpreter stores the sink's version.
    B.Color = 0x123456;
  }
  std::vector<std::string> Calls;

 private:
  const TMetafileInterpreter& I_;
};

// Keeps the file's bytes next to the interpreter that was built from them. Data is declared first
// and so is destroyed last, which means the bytes outlive the interpreter.
struct TPlayed {
  std::string Data;
  std::unique_ptr<TMetafileInterpreter> I;
  std::vector<std::string> Calls;
};

TPlayed Play(const Records& Body, int Dpi = 96, uint16_t Handles = 4) {
  TPlayed P;
  P.Data = Emf(Body, Handles);
  // Built from the copy held in P and not from a local string, so the bytes are still there when a
  // test looks at the interpreter after Play has returned.
  P.I = std::make_unique<TMetafileInterpreter>(P.Data.data(), P.Data.size(), Dpi);
  TLog Log(*P.I);
  P.I->Play(Log);
  P.Calls = Log.Calls;
  return P;
}

TEST(WindowToViewportScale, OneRuleForEveryMapping) {
  // The scale is viewport over window on each axis. The isotropic mode takes the smaller size for
  // both axes but keeps each axis's sign: 300 / -100 = -3 and 600 / 100 = 6 become -3 and 3.
  struct TCase {
    uint32_t Mode;
    TSize Window, Viewport;
    double X, Y;
  } Cases[] = {
      {MM_TEXT, {1, 1}, {1, 1}, 1, 1},
      {MM_ANISOTROPIC, {1000, 1000}, {500, -250}, 0.5, -0.25},
      {MM_ISOTROPIC, {1000, 1000}, {500, -250}, 0.25, -0.25},  // the smaller size on both axes
      {MM_ISOTROPIC, {-100, 100}, {300, 600}, -3, 3},
      {MM_ANISOTROPIC, {0, 10}, {7, 20}, 1, 2},  // a zero window extent scales by 1
      {MM_LOMETRIC, {254, 254}, {96, -96}, 96 / 254.0, -96 / 254.0},
  };
  for (const TCase& C : Cases) {
    const TWindowScale S = WindowToViewportScale(C.Mode, C.Window, C.Viewport);
    EXPECT_DOUBLE_EQ(S.X, C.X) << C.Mode << " " << C.Window.cx;
    EXPECT_DOUBLE_EQ(S.Y, C.Y) << C.Mode << " " << C.Window.cx;
  }
}

TEST(MetafileInterpreter, MappingRecordsFollowTheDeviceRules) {
  // Each body changes the mapping through records alone. In the last case the viewport extents of
  // 100 become 100 * 3 / 1 = 300 and 100 * 1 / 2 = 50, which over a window of 100 gives 3 and 0.5.
  struct TCase {
    const char* Name;
    Records Body;
    double ScaleX, ScaleY;
  } Cases[] = {
      {"default", {}, 1, 1},
      {"anisotropic extents",
       {R1(EMR_SETMAPMODE, MM_ANISOTROPIC), R2(EMR_SETWINDOWEXTEX, 1000, 1000), R2(EMR_SETVIEWPORTEXTEX, 500, 250)},
       0.5,
       0.25},
      {"isotropic keeps the smaller",
       {R1(EMR_SETMAPMODE, MM_ISOTROPIC), R2(EMR_SETWINDOWEXTEX, 1000, 1000), R2(EMR_SETVIEWPORTEXTEX, 500, -250)},
       0.25,
       -0.25},
      {"extents are ignored outside the scalable modes", {R2(EMR_SETWINDOWEXTEX, 1000, 1000)}, 1, 1},
      {"a zero extent is ignored",
       {R1(EMR_SETMAPMODE, MM_ANISOTROPIC), R2(EMR_SETVIEWPORTEXTEX, 0, 5), R2(EMR_SETWINDOWEXTEX, 4, 0)},
       1,
       1},
      {"fixed modes are sized by the reference device", {R1(EMR_SETMAPMODE, MM_LOENGLISH)}, 1.2, -1.2},
      {"a fixed mode's extents stay after a switch",
       {R1(EMR_SETMAPMODE, MM_TWIPS), R1(EMR_SETMAPMODE, MM_ANISOTROPIC)},
       120 / 1440.0,
       -120 / 1440.0},
      {"text mode brings back one to one",
       {R1(EMR_SETMAPMODE, MM_HIMETRIC), R1(EMR_SETMAPMODE, MM_TEXT), R1(EMR_SETMAPMODE, MM_ANISOTROPIC)},
       1,
       1},
      {"an unknown mode changes nothing",
       {R1(EMR_SETMAPMODE, MM_LOMETRIC), R1(EMR_SETMAPMODE, 99)},
       120 / 254.0,
       -120 / 254.0},
      {"scaling an extent",
       {R1(EMR_SETMAPMODE, MM_ANISOTROPIC), R2(EMR_SETWINDOWEXTEX, 100, 100), R2(EMR_SETVIEWPORTEXTEX, 100, 100),
        Rec(EMR_SCALEVIEWPORTEXTEX).I32(3).I32(1).I32(1).I32(2).Finish()},
       3,
       0.5},
  };
  for (const TCase& C : Cases) {
    // The 120 dpi differ from the roughly 96 dpi that the header's 800 pixels on 212 mm amount to,
    // so the fixed modes show that they follow the resolution passed in. MM_LOENGLISH has 100
    // units to the inch: 120 / 100 = 1.2, negative on the vertical axis because its y grows
    // upwards.
    const TPlayed P = Play(C.Body, 120);
    EXPECT_DOUBLE_EQ(P.I->Scale().X, C.ScaleX) << C.Name;
    EXPECT_DOUBLE_EQ(P.I->Scale().Y, C.ScaleY) << C.Name;
    // Every mapping record reached the sink once.
    EXPECT_EQ(P.Calls.size(), C.Body.size()) << C.Name;
  }
}

TEST(MetafileInterpreter, DeviceMatrixAndPageTransformAgree) {
  // A quarter turn with a shift. Its diagonal is zero, so mixed-up matrix terms or a wrong order
  // of world and page mapping would move the test point.
  const TXForm Rotate{0, 1, -1, 0, 5, 7};
  const TPlayed P = Play({R1(EMR_SETMAPMODE, MM_ANISOTROPIC), R2(EMR_SETWINDOWEXTEX, 100, 200),
                          R2(EMR_SETVIEWPORTEXTEX, 50, 400), R2(EMR_SETWINDOWORGEX, 10, 20),
                          R2(EMR_SETVIEWPORTORGEX, 3, 4), Rec(EMR_SETWORLDTRANSFORM).XForm(Rotate).Finish()});
  const TDeviceMatrix& M = P.I->ToDevice();
  const TXForm X = P.I->PageTransform();
  // Logical (2, 3): world (2*0 + 3*-1 + 5, 2*1 + 3*0 + 7) = (2, 9), then
  // ((2 - 10) * 0.5 + 3, (9 - 20) * 2 + 4) = (-1, -18).
  EXPECT_DOUBLE_EQ(2 * M.A + 3 * M.C + M.E, -1);
  EXPECT_DOUBLE_EQ(2 * M.B + 3 * M.D + M.F, -18);
  // The page transform has single-precision members, hence the looser comparison. It has to
  // include the world transform too, since it must send the same point to the same place.
  EXPECT_FLOAT_EQ(2 * X.eM11 + 3 * X.eM21 + X.eDx, -1);
  EXPECT_FLOAT_EQ(2 * X.eM12 + 3 * X.eM22 + X.eDy, -18);
}

TEST(MetafileInterpreter, ObjectTableAndStockObjects) {
  const TPlayed P = Play({
      Pen(1, PS_DASH | 0x10000, 3, 0xFF),  // style bits only
      Pen(4, PS_SOLID, 9, 0xAA),           // beyond the table: nothing
      Pen(0, PS_SOLID, 9, 0xAA),           // slot 0 is the metafile's own
      R1(EMR_SELECTOBJECT, 1),             // the pen
      R1(EMR_SELECTOBJECT, 2),             // an empty slot: no selection
      R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | NULL_PEN),
      Brush(2, BS_HATCHED, 0x00FF00),  //
      R1(EMR_DELETEOBJECT, 2),         // gone again
      R1(EMR_SELECTOBJECT, 2),         //
      R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | LTGRAY_BRUSH),
      Rec(EMR_CREATEDIBPATTERNBRUSHPT).U32(3).U32(0).U32(0).U32(0).U32(0).U32(0).Finish(),
      R1(EMR_SELECTOBJECT, 3),
      R1(EMR_SELECTOBJECT, STOCK_OBJECT_FLAG | DEFAULT_GUI_FONT),
  });
  const std::string Sel = std::to_string(EMR_SELECTOBJECT), Create = std::to_string(EMR_CREATEPEN);
  // The creations for slots 4 and 0 still arrive as plain records, and so do the two selections of
  // the empty slot 2. The pattern brush comes to the sink with the grey 0x808080, which is
  // 8421504, already filled in.
  EXPECT_EQ(P.Calls, (std::vector<std::string>{"record " + Create, "record " + Create, "record " + Create,
                                               "select 1 over pen colour 0",    // the first pen over the default
                                               "record " + Sel,                 // empty slot
                                               "select 1 over pen colour 255",  // the null pen
                                               "record " + std::to_string(EMR_CREATEBRUSHINDIRECT),
                                               "record " + std::to_string(EMR_DELETEOBJECT), "record " + Sel,
                                               "select 2 over pen colour 255", "pattern 8421504",
                                               "select 2 over pen colour 255", "select 3 over pen colour 255"}));
  const TMetafileDC& S = P.I->DC();
  // The null pen keeps the colour of the pen it replaced.
  EXPECT_EQ(S.Pen, (TMetafilePen{PS_NULL, 0, 0xFF}));
  // The style was given as PS_DASH | 0x10000, and the higher bit is gone from the stored pen.
  // Selecting the null pen later has not changed the pen in the table.
  EXPECT_EQ(P.I->Objects()[1].Pen, (TMetafilePen{PS_DASH, 3, 0xFF}));
  // Deleting frees the slot, which explains why the selection after it had no effect.
  EXPECT_EQ(P.I->Objects()[2].Kind, TMetafileObject::okNone);
  // What the sink made of the pattern brush is what the table holds and selects.
  EXPECT_EQ(S.Brush.Color, 0x123456u);
  EXPECT_EQ(S.Font.lfFaceName, u"Arial");
  EXPECT_EQ(P.I->StockObject(LTGRAY_BRUSH).Brush.Color, 0xC0C0C0u);
  // A stock number the interpreter has no object for gives an object of kind okNone.
  EXPECT_EQ(P.I->StockObject(DEFAULT_PALETTE).Kind, TMetafileObject::okNone);
}

TEST(MetafileInterpreter, SavedStatesComeBackByLevel) {
  // A negative number counts back from the latest saved state and a positive one names a level
  // from the bottom. After -1 takes level 3 away two are left, so 5 names nothing, while 1 goes
  // back to the first and drops both.
  const TPlayed P = Play({
      R1(EMR_SETBKCOLOR, 1), R1(EMR_SAVEDC, 0),                     // level 1 keeps bk 1
      R1(EMR_SETBKCOLOR, 2), R1(EMR_SETMAPMODE, MM_LOMETRIC),       //
      R1(EMR_SAVEDC, 0), R1(EMR_SETBKCOLOR, 3), R1(EMR_SAVEDC, 0),  // levels 2 and 3
      R1(EMR_RESTOREDC, static_cast<uint32_t>(-1)),                 // back to level 3
      R1(EMR_RESTOREDC, 0),                                         // names no state
      R1(EMR_RESTOREDC, 5),                                         // nor this
      R1(EMR_RESTOREDC, 1),                                         // the first saved
  });
  const std::string Bk = "record " + std::to_string(EMR_SETBKCOLOR), Restore = std::to_string(EMR_RESTOREDC);
  // The two restores that name no state appear as plain records. The last one goes from depth 2 to
  // 0 in one step, with a single callback.
  EXPECT_EQ(P.Calls, (std::vector<std::string>{Bk, "save 1", Bk, "record " + std::to_string(EMR_SETMAPMODE), "save 2",
                                               Bk, "save 3", "restore 3->2 from bk 3", "record " + Restore,
                                               "record " + Restore, "restore 2->0 from bk 3"}));
  EXPECT_EQ(P.I->DC().BkColor, 1u);
  // The mode was changed after the first save, so it has to come back with the colour; the scale
  // checked next shows that the mapping was worked out again as well.
  EXPECT_EQ(P.I->DC().MapMode, static_cast<uint32_t>(MM_TEXT));
  EXPECT_DOUBLE_EQ(P.I->Scale().Y, 1);
  EXPECT_EQ(P.I->SavedDepth(), 0u);
}

TEST(MetafileInterpreter, HostileFilesRaiseInvalidGraphic) {
  // More saved states than any reader keeps.
  Records Deep(MaxSavedStates + 1, R1(EMR_SAVEDC, 0));
  // One save more than MaxSavedStates is enough: the limit ends the playback with an exception
  // instead of dropping states silently.
  EXPECT_THROW(Play(Deep), EInvalidGraphic);
  // A record shorter than its fields.
  EXPECT_THROW(Play({Rec(EMR_SETWORLDTRANSFORM).U32(0).Finish()}), EInvalidGraphic);
  // Not a metafile at all.
  const std::string Junk(200, 'x');
  // Here the constructor throws, before anything is played.
  EXPECT_THROW(TMetafileInterpreter(Junk.data(), Junk.size(), 96), EInvalidGraphic);
  // Nothing loaded: nothing played.
  TMetafileInterpreter Empty;
  TLog Log(Empty);
  // An interpreter built without data can be played; it makes no callbacks and does not throw.
  Empty.Play(Log);
  EXPECT_TRUE(Log.Calls.empty());
}

}  // namespace
}  // namespace quillamy
