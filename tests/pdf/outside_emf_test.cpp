// Metafiles written by an outside EMF library (the one drawing programs use for their EMF
// export) convert without error and give files the outside readers accept.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
}

#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "tests/pdf/pdf_test_support.h"

namespace quillamy {
namespace {

// Builds an EMF record by record with libUEMF, then feeds the file's bytes to the PDF converter
// and checks the outcome with outside tools. Write returns the path of the finished file; its flag
// adds a rotation that applies to all the drawing after it. The test runs the plain and the
// rotated drawing through the same steps: emf2svg-conv must accept the EMF, the parser must play
// it without throwing, and the PDF must pass qpdf and still contain the text. The order of records
// matters, since objects are created before they are selected and selected before they are used.
class OutsideEmf : public testing::TPdfTest {
 protected:
  // A drawing in 0.01 mm logical units on an anisotropic mapping, the way drawing programs
  // export: paths with curves, pens and brushes by handle, a transformed group, text.
  std::filesystem::path Write(const char* Name, bool Rotated) {
    const std::filesystem::path File = Path(Name);
    EMFTRACK* Et = nullptr;
    EMFHANDLES* Eht = nullptr;
    EXPECT_EQ(emf_start(File.c_str(), 100000, 25000, &Et), 0);
    EXPECT_EQ(htable_create(128, 128, &Eht), 0);
    const U_SIZEL Device = sizel_set(2480, 3508), Mm = sizel_set(210, 297);
    // The last argument makes emf_append free the record, so each builder's result is handed over
    // here. ASSERT_EQ needs a function returning void, which Write is not; a failure leaves only
    // this lambda and Write carries on.
    auto Add = [&](char* Rec) { ASSERT_EQ(emf_append(reinterpret_cast<U_ENHMETARECORD*>(Rec), Et, 1), 0); };
    size_t Len = 0;
    // The description is two strings, each ended by a NUL, so its length must be given: 8 + 1 + 7
    // + 1 = 17.
    uint16_t* Desc = U_Utf8ToUtf16le("Exported\0drawing\0", 17, &Len);
    Add(U_EMRHEADER_set(rectl_set(pointl_set(0, 0), pointl_set(1200, 1200)),
                        rectl_set(pointl_set(0, 0), pointl_set(10160, 10160)), nullptr, static_cast<U_CBSTR>(Len), Desc,
                        Device, Mm, 0));
    free(Desc);
    Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    // The window of 21000 by 29700 units maps onto 2480 by 3508 device pixels, the 210 by 297 mm
    // of the header. 1000 units are thus 10 mm, or about 118 pixels, close to the 300 dpi of the
    // PDF.
    Add(U_EMRSETWINDOWEXTEX_set(sizel_set(21000, 29700)));
    Add(U_EMRSETVIEWPORTEXTEX_set(sizel_set(2480, 3508)));
    Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    uint32_t Pen = 0, Brush = 0, Font = 0;
    // The library enters the new object in the handle table and stores its number in Pen, which
    // the select record then needs. The width of 30 units is 0.3 mm.
    Add(createpen_set(&Pen, Eht, logpen_set(U_PS_SOLID, point_set(30, 0), colorref_set(0, 0, 200))));
    Add(selectobject_set(Pen, Eht));
    Add(createbrushindirect_set(&Brush, Eht, logbrush_set(U_BS_SOLID, colorref_set(250, 200, 0), 0)));
    Add(selectobject_set(Brush, Eht));
    // A turn by 30 degrees (cosine 0.866, sine 0.5) and a shift: the point (1000, 1000) goes to
    // (866 - 500 + 10000, 500 + 866 + 1000) = (10366, 2366).
    if (Rotated) Add(U_EMRSETWORLDTRANSFORM_set(xform_set(0.8660254f, 0.5f, -0.5f, 0.8660254f, 10000, 1000)));
    Add(U_EMRBEGINPATH_set());
    Add(U_EMRMOVETOEX_set(pointl_set(1000, 1000)));
    // Two control points and an end point; the curve starts at the current position, which the
    // move record set to (1000, 1000).
    const U_POINT16 Curve[] = {point16_set(4000, 0), point16_set(6000, 4000), point16_set(8000, 2000)};
    Add(U_EMRPOLYBEZIERTO16_set(rectl_set(pointl_set(0, 0), pointl_set(8000, 4000)), 3, Curve));
    Add(U_EMRLINETO_set(pointl_set(8000, 6000)));
    Add(U_EMRCLOSEFIGURE_set());
    Add(U_EMRENDPATH_set());
    Add(U_EMRSTROKEANDFILLPATH_set(rectl_set(pointl_set(0, 0), pointl_set(8000, 6000))));
    Add(U_EMRELLIPSE_set(rectl_set(pointl_set(9000, 1000), pointl_set(15000, 5000))));
    // The outline crosses itself, so the alternate fill mode decides which of its inner areas are
    // painted.
    const U_POINT16 Star[] = {point16_set(2000, 9000), point16_set(3000, 12000), point16_set(4000, 9000),
                              point16_set(1500, 11000), point16_set(4500, 11000)};
    Add(U_EMRSETPOLYFILLMODE_set(U_ALTERNATE));
    Add(U_EMRPOLYGON16_set(rectl_set(pointl_set(1500, 9000), pointl_set(4500, 12000)), 5, Star));
    Add(U_EMRINTERSECTCLIPRECT_set(rectl_set(pointl_set(0, 0), pointl_set(20000, 20000))));
    uint16_t* Face = U_Utf8ToUtf16le("Arial", 0, nullptr);
    // A negative height asks for the character height without internal leading, here 600 units or
    // 6 mm.
    U_LOGFONT Lf = logfont_set(-600, 0, 0, 0, U_FW_BOLD, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                               U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, Face);
    free(Face);
    uint16_t* Empty = U_Utf8ToUtf16le("", 0, nullptr);
    U_LOGFONT_PANOSE Elf = logfont_panose_set(Lf, Empty, Empty, 0, panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    free(Empty);
    Add(extcreatefontindirectw_set(&Font, Eht, reinterpret_cast<char*>(&Elf), nullptr));
    Add(selectobject_set(Font, Eht));
    Add(U_EMRSETTEXTCOLOR_set(colorref_set(0, 0, 0)));
    Add(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    size_t Chars = 0;
    uint16_t* Text = U_Utf8ToUtf16le("Exported text", 0, &Chars);
    // One advance of 4.2 mm per character: 13 of them take the line from x 1000 to 6460, inside
    // the clipping rectangle set above.
    std::vector<uint32_t> Dx(Chars, 420);
    char* Emrtext =
        emrtext_set(pointl_set(1000, 16000), static_cast<U_NUM_STR>(Chars), 2, Text, U_ETO_NONE, U_RCL_DEF, Dx.data());
    free(Text);
    Add(U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(Emrtext)));
    free(Emrtext);
    // The end record must come last, and emf_finish then completes the header and writes the file,
    // so both precede the release of the track and the handle table.
    Add(U_EMREOF_set(0, nullptr, Et));
    EXPECT_EQ(emf_finish(Et, Eht), 0);
    emf_free(&Et);
    htable_free(&Eht);
    return File;
  }
};

TEST_F(OutsideEmf, ConvertsWithoutError) {
  for (bool Rotated : {false, true}) {
    const std::filesystem::path Emf = Write(Rotated ? "rotated.emf" : "drawing.emf", Rotated);
    // The platform's own reader of outside metafiles accepts it too.
    EXPECT_EQ(
        testing::RunTool("emf2svg-conv -i " + testing::Quote(Emf) + " -o " + testing::Quote(Path("d.svg"))).Status, 0);
    // The file is read whole, in binary, because LoadData takes the raw bytes and no TMetafile is
    // involved.
    std::ifstream In(Emf, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    TPDFDocument D;
    D.SetFileName("outside.pdf");
    D.SetResolution(300);
    D.BeginDoc();
    TEMWParser P(*D.CurrentPage());
    P.LoadData(S.str());
    ASSERT_GE(P.Width(), 1);
    EXPECT_NO_THROW(P.Execute());
    D.EndDoc();
    ExpectQpdfClean(Path("outside.pdf"));
    // The exporter's even advances leave gaps that the text extractor reads as spaces.
    std::string Text = testing::RunTool("pdftotext -raw " + testing::Quote(Path("outside.pdf")) + " -").Output;
    // Line breaks are dropped too, so text that the extractor splits over several lines still
    // matches as one word.
    std::erase_if(Text, [](char C) { return C == ' ' || C == '\n'; });
    EXPECT_NE(Text.find("Exportedtext"), std::string::npos) << Text;
  }
}

}  // namespace
}  // namespace quillamy
