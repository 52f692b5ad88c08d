// The RVF writer: version record, background, style and property records, layout, then the
// items, consecutive text paragraphs of one kind sharing a record.
#include <memory>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_layout_info.h"
#include "model/rv_style.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "model/rvf_style_records.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

namespace {

// A text record's header line: "style count para options mode tag" and the hint tail. Built by
// hand: one is written per run of text.
std::string TextHeader(const std::string& StyleNo, int64_t Count, const std::string& ParaNo, int64_t Options,
                       int64_t Mode, const std::string& Tag, const std::string& Tail) {
  std::string L;
  L.reserve(StyleNo.size() + ParaNo.size() + Tag.size() + Tail.size() + 32);
  L += StyleNo;
  L += ' ';
  L += std::to_string(Count);
  L += ' ';
  L += ParaNo;
  L += ' ';
  L += std::to_string(Options);
  L += ' ';
  L += std::to_string(Mode);
  L += ' ';
  L += Tag;
  L += Tail;
  return L;
}

// A 4-byte placeholder, the body, then the placeholder patched with the body's length.
void WriteBinaryBlock(TStream& Stream, const std::function<void(TStream&)>& Body) {
  // The length is unknown until Body has run, so the block's start is remembered and patched
  // afterwards; the stream must allow seeking back.
  const int64_t At = Stream.GetPosition();
  const uint32_t Zero = 0;
  Stream.WriteBuffer(&Zero, 4);
  Body(Stream);
  const int64_t End = Stream.GetPosition();
  const uint64_t Len = static_cast<uint64_t>(End - At - 4);
  if (Len > 0x7FFFFFFF) throw EWriteError("Stream write error");
  const uint32_t L = static_cast<uint32_t>(Len);
  // Lowest byte first, whatever the machine: a body of 300 bytes gives 44, 1, 0, 0.
  const uint8_t B[4] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L >> 16),
                        static_cast<uint8_t>(L >> 24)};
  Stream.SetPosition(At);
  Stream.WriteBuffer(B, 4);
  Stream.SetPosition(End);
}

}  // namespace

// One object serves one save, started by Run. Neighbouring text items that can share a header are
// only counted at first: StartRun notes what the header will say, CanAppendToRun decides whether
// the next item fits, and FlushRun writes them. A pending run must be flushed before any other
// item is written, or the items would change order.
class TRVFWriter {
 public:
  TRVFWriter(TCustomRVData& Data, TStream& Stream)
      : D(Data), S(Stream), Options(Data.GetRVFOptions()), PChars(Data.TagsArePChars()), Style(Data.GetRVStyle()) {}

  bool Run(TRVSaveRange Range, TColor Color, const TRVBackground* Background, const TRVLayoutInfo* Layout);

 private:
  bool Binary() const { return (Options & rvfoSaveBinary) != 0; }
  bool Names() const { return (Options & rvfoUseStyleNames) != 0; }
  std::string StyleField(int32_t No) const { return RVFFormatStyleNo(Style, Names(), No); }
  std::string ParaField(int32_t No) const { return RVFFormatParaNo(Style, Names(), No); }
  std::string HintTail(const std::string& Hint) const {
    return Hint.empty() ? std::string() : " " + RVFQuoteField(Hint);
  }

  void WriteBackground(TColor Color, const TRVBackground& Background);
  void WriteDocProperties();
  void WriteLayout(const TRVLayoutInfo& Layout);
  void WriteCheckpoint(const TRVCPInfo* CP);
  bool IsText(int ItemNo) const { return D.GetItem(ItemNo)->StyleNo >= 0; }
  void StartRun(int ItemNo);
  bool CanAppendToRun(int ItemNo) const;
  void FlushRun(int ItemNo);
  void WriteItemRecord(int ItemNo);
  void WritePartialItem(int ItemNo, int StartOffs, int EndOffs);
  bool StyledEdge(int ItemNo) const;

  TCustomRVData& D;
  TStream& S;
  TRVFOptions Options;
  bool PChars;
  const TRVStyle* Style;

  // The text run being collected.
  int RunCount = 0;
  int32_t RunStyleNo = 0;
  // -1 when the run's first item continues a paragraph. WriteItemRecord uses it too, so StartRun
  // must come first for non-text items as well.
  int32_t RunPara = 0;
  TRVItemOptions RunOptions = 0;
  TRVTag RunTag;
  std::string RunHint;
  const TRVCPInfo* RunCheckpoint = nullptr;
  // Set when a selection starts behind a list marker in the same paragraph: the marker is written
  // first, and the next record, which must continue that paragraph, sets this back to -1.
  int MarkerItemNo = -1;
};

void TRVFWriter::WriteBackground(TColor Color, const TRVBackground& Background) {
  // The second header field counts what follows: 0 here, so the header stands alone and still
  // carries style and colour; 2 below, for the graphic's class name and its data.
  if (!Background.Image || Background.Image->GetEmpty() || Background.Style == bsNoBitmap) {
    RVFWriteLine(S,
                 Format("%d %d %d %d %d %d %d %d", {int64_t{rvsBack}, int64_t{0}, int64_t{-1}, int64_t{0}, int64_t{0},
                                                    int64_t{0}, int64_t{Background.Style}, int64_t{Color}}));
    return;
  }
  RVFWriteLine(S, Format("%d %d %d %d %d %d %d %d",
                         {int64_t{rvsBack}, int64_t{2}, int64_t{0}, int64_t{0}, int64_t{Binary() ? 2 : 0}, int64_t{0},
                          int64_t{Background.Style}, int64_t{Color}}));
  RVFWriteLine(S, GraphicClassOf(*Background.Image).Name);
  if (Binary()) {
    WriteBinaryBlock(S, [&](TStream& Out) { Background.Image->SaveToStream(Out); });
  } else {
    TMemoryStream M;
    Background.Image->SaveToStream(M);
    std::string Hex;
    RVFStreamToHex(M, Hex);
    RVFWriteLine(S, Hex);
  }
}

void TRVFWriter::WriteDocProperties() {
  TStringList* Props = D.GetAbsoluteRootData()->GetDocProperties();
  if (!Props || Props->Count() == 0) return;
  // Lines that the CR/LF substitution cannot carry (NUL, or the substitutes themselves) put
  // the record in hexadecimal (BodyMode 3).
  bool Hex = false;
  // The length 3 is needed because the set begins with NUL, which would otherwise end the literal.
  // One hit is enough: the mode stands in the header, so it holds for every line.
  for (int I = 0; I < Props->Count() && !Hex; ++I)
    Hex = Props->Strings(I).find_first_of(std::string("\0\x01\x02", 3)) != std::string::npos;
  RVFWriteLine(S, Format("%d %d %d %d %d %d %d", {int64_t{rvsDocProperty}, int64_t{Props->Count()}, int64_t{0},
                                                  int64_t{0}, int64_t{Hex ? 3 : 0}, int64_t{0}, int64_t{5}}));
  for (int I = 0; I < Props->Count(); ++I)
    RVFWriteLine(S, Hex ? RVFStringToHex(Props->Strings(I)) : RVFEncodeLineBreaks(Props->Strings(I)));
}

void TRVFWriter::WriteLayout(const TRVLayoutInfo& Layout) {
  RVFWriteLine(S, Format("%d %d %d %d %d %d %d", {int64_t{rvsDocProperty}, int64_t{2}, int64_t{0}, int64_t{0},
                                                  int64_t{Binary() ? 2 : 0}, int64_t{0}, int64_t{3}}));
  RVFWriteLine(S, std::string());
  if (Binary()) {
    Layout.SaveToStream(S);
  } else {
    Layout.SaveTextToStream(S);
    RVFWriteLine(S, std::string());
  }
}

void TRVFWriter::WriteCheckpoint(const TRVCPInfo* CP) {
  if (!CP) return;
  // A name holding a line terminator goes as hexadecimal (BodyMode 3, as for text).
  const bool Hex = RVFLineNeedsHex(CP->Name);
  RVFWriteLine(S,
               Format("%d %d %d %d %d %s %d %d", {int64_t{rvsCheckpoint}, int64_t{1}, int64_t{0}, int64_t{0},
                                                  int64_t{Hex ? 3 : 0}, RVFFormatTagField(PChars, CP->Tag),
                                                  int64_t{CP->RaiseEvent ? 1 : 0}, int64_t{CP->Persistent ? 1 : 0}}));
  RVFWriteLine(S, Hex ? RVFStringToHex(CP->Name) : CP->Name);
}

void TRVFWriter::StartRun(int ItemNo) {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  RunCheckpoint = Item->Checkpoint.get();
  RunOptions = Item->ItemOptions;
  RunStyleNo = Item->StyleNo;
  RunHint = Item->Hint;
  RunTag = Item->Tag;
  RunPara = Item->GetContinuesPara() ? -1 : Item->ParaNo;
}

// Appended items get no header of their own, so what the header says must hold for each of them.
// Two paragraphs alike in style, options, tag and hint share one record with count 2; an item that
// continues a paragraph or has a checkpoint starts a new one. Only the low four option bits are
// compared, as the header carries no others.
bool TRVFWriter::CanAppendToRun(int ItemNo) const {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  return !Item->GetContinuesPara() && Item->StyleNo >= 0 && Item->StyleNo == RunStyleNo && Item->ParaNo == RunPara &&
         (Item->ItemOptions & 15) == (RunOptions & 15) && AreTagsEqual(Item->Tag, RunTag, PChars) &&
         Item->Hint == RunHint && !Item->Checkpoint;
}

// ItemNo is one past the run: with RunCount 3, FlushRun(6) writes items 3 to 5.
void TRVFWriter::FlushRun(int ItemNo) {
  const int First = ItemNo - RunCount;
  const bool Unicode = (RunOptions & rvifUnicodeText) != 0;
  // Text that holds a line terminator goes as hexadecimal, whatever the mode.
  bool Hex = Unicode && !Binary();
  for (int I = First; I < ItemNo && !Hex; ++I) Hex = RVFTextNeedsHex(D.GetItemTextRaw(I), Unicode, Binary());
  const int BodyMode = Hex ? 3 : 0;
  WriteCheckpoint(RunCheckpoint);
  int Start = First;
  // After a list marker the first text belongs to the marker's paragraph, so it gets a record of
  // its own with paragraph -1 and without a page or line break before it.
  if (MarkerItemNo >= 0) {
    const TRVItemOptions Opt =
        static_cast<TRVItemOptions>((RunOptions | rvifContinuePara) & ~(rvifPageBreakBefore | rvifLineBreakBefore));
    RVFWriteLine(S, TextHeader(StyleField(RunStyleNo), 1, "-1", Opt & 15, BodyMode, RVFFormatTagField(PChars, RunTag),
                               std::string()));
    RVFWriteTextLine(S, D.GetItemTextRaw(Start), Unicode, Hex);
    ++Start;
    MarkerItemNo = -1;
  }
  if (Start < ItemNo) {
    const TCustomRVItemInfo* Item = D.GetItem(Start);
    const int32_t Para = Start == First ? RunPara : Item->ParaNo;
    RVFWriteLine(S, TextHeader(StyleField(RunStyleNo), ItemNo - Start, ParaField(Para), RunOptions & 15, BodyMode,
                               RVFFormatTagField(PChars, RunTag), HintTail(Item->Hint)));
    for (int I = Start; I < ItemNo; ++I) RVFWriteTextLine(S, D.GetItemTextRaw(I), Unicode, Hex);
  }
  RunCount = 0;
}

// The list marker is written before any StartRun, when RunPara is not yet set, so the item's own
// ParaNo is taken then. The last argument to WriteRVF is true only for an item that follows the
// marker.
void TRVFWriter::WriteItemRecord(int ItemNo) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  WriteCheckpoint(Item->Checkpoint.get());
  const int32_t Para = MarkerItemNo >= 0 ? Item->ParaNo : RunPara;
  Item->WriteRVF(S, &D, ItemNo, Para, D.GetItemTextRaw(ItemNo), -1, MarkerItemNo >= 0 && MarkerItemNo != ItemNo);
  MarkerItemNo = -1;
}

// Writes one text record for a part of an item. StartOffs counts characters from 1 and EndOffs is
// one past the last. A non-text item gives an empty line in its associated text style, which
// stands for a selection edge beside it.
void TRVFWriter::WritePartialItem(int ItemNo, int StartOffs, int EndOffs) {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const bool IncludesStart = D.GetOffsBeforeItem(ItemNo) >= StartOffs;
  const bool Text = Item->StyleNo >= 0;
  const int32_t StyleNo = Text ? Item->StyleNo : Item->GetAssociatedTextStyleNo();
  // Text keeps the encoding it is stored in; an empty record takes its style's.
  bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  if (!Text && Style) Unicode = Style->TextStyles().GetItem(StyleNo)->Unicode;
  std::string Line;
  if (Text) {
    const std::string& Raw = D.GetItemTextRaw(ItemNo);
    const size_t W = Unicode ? 2 : 1;
    // With 2-byte characters, offsets 2 to 4 of "Hello" give From 2 and Count 4, the bytes of
    // "el".
    const size_t From = static_cast<size_t>(StartOffs - 1) * W;
    const size_t Count = static_cast<size_t>(EndOffs - StartOffs) * W;
    // substr throws when it starts beyond the end, so a start at or past the end leaves the line
    // empty instead.
    if (From < Raw.size()) Line = Raw.substr(From, Count);
  }
  const bool Hex = (Unicode && !Binary()) || RVFTextNeedsHex(Line, Unicode, Binary());
  // A piece that begins inside the item continues the paragraph: -1, with the break options
  // cleared below. The checkpoint belongs to the item's start and is left out as well.
  const int32_t Para = IncludesStart && !Item->GetContinuesPara() ? Item->ParaNo : -1;
  if (IncludesStart) WriteCheckpoint(Item->Checkpoint.get());
  int Opt = Item->ItemOptions;
  if (Unicode) Opt |= rvifUnicodeText;
  if (Para == -1) Opt = (Opt | rvifContinuePara) & ~(rvifPageBreakBefore | rvifLineBreakBefore);
  RVFWriteLine(S, TextHeader(StyleField(StyleNo), 1, ParaField(Para), Opt & 15, Hex ? 3 : 0,
                             RVFFormatTagField(PChars, Item->Tag), HintTail(Text ? Item->Hint.Str() : std::string())));
  RVFWriteTextLine(S, Line, Unicode, Hex);
  MarkerItemNo = -1;
}

bool TRVFWriter::StyledEdge(int ItemNo) const {
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  return Item->GetAssociatedTextStyleNo() >= 0 && Item->TestTrait(itTakesAssociatedStyle);
}

// Returns false only when a nested save did. An empty range counts as success, and write errors
// leave as exceptions, which SaveRVFToStreamEx catches.
bool TRVFWriter::Run(TRVSaveRange Range, TColor Color, const TRVBackground* Background, const TRVLayoutInfo* Layout) {
  // A document without items still has its styles, background, properties and layout: they
  // are written, so a round trip keeps them. An empty selection writes nothing.
  const bool NoItems = D.GetItemCount() == 0;
  if (NoItems && Range != rvsrWhole) return true;
  RVFWriteLine(S, "-8 1 3");
  if (Range == rvsrWhole && (Options & rvfoSaveBack) && Background) WriteBackground(Color, *Background);
  const bool OwnRoot = D.GetRootData() == &D;
  if ((D.GetFlags() & 0x0100) || Range == rvsrSelection) {
    // Text styles go before paragraph styles: TRVFStyleRecordReader::Read translates references in
    // merged styles with the text map, which exists only once the text record was merged. Style
    // records also precede the items, as its replace mode refuses them later.
    if (Style && (Options & rvfoSaveTextStyles))
      RVFWriteStyleRecord(S, D, Style->TextStyles(), rvfstTextStyles, Binary());
    if (Style && (Options & rvfoSaveParaStyles) && OwnRoot) {
      RVFWriteStyleRecord(S, D, Style->ParaStyles(), rvfstParaStyles, Binary());
      RVFWriteStyleRecord(S, D, Style->ListStyles(), rvfstListStyles, Binary());
    }
    if (Options & rvfoSaveDocProperties) WriteDocProperties();
  }
  if ((Options & rvfoSaveLayout) && OwnRoot && Layout && Range == rvsrWhole) WriteLayout(*Layout);
  if (NoItems) {
    WriteCheckpoint(D.PendingCheckpoint());
    return true;
  }
  if (Range == rvsrSelection)
    if (TCustomRVData* Sub = D.GetActiveSubData())
      return Sub->SaveRVFToStreamEx(S, rvsrSelection, clNone, nullptr, nullptr);

  int StartItemNo = 0, EndItemNo = -1, StartOffs = 0, EndOffs = 0;
  D.GetSaveLimits(Range, StartItemNo, EndItemNo, StartOffs, EndOffs);
  if (StartItemNo < 0 || StartItemNo > EndItemNo || EndItemNo >= D.GetItemCount()) return true;
  if (StartItemNo == EndItemNo &&
      (StartOffs > D.GetOffsBeforeItem(StartItemNo) || EndOffs < D.GetOffsAfterItem(StartItemNo))) {
    WritePartialItem(StartItemNo, StartOffs, EndOffs);
    return true;
  }
  // A selection starting inside a list paragraph takes the marker along, so that the saved text is
  // still a list item.
  if (Range == rvsrSelection) {
    const int First = D.GetFirstParaItem(StartItemNo);
    if (First < StartItemNo && D.GetItem(First)->StyleNo == rvsListMarker) {
      MarkerItemNo = First;
      WriteItemRecord(First);
      // WriteItemRecord has just cleared it; set again, it tells the next record that it continues
      // the marker's paragraph.
      MarkerItemNo = First;
    }
  }
  for (int I = StartItemNo; I <= EndItemNo; ++I) {
    if (I == StartItemNo && StartOffs > D.GetOffsBeforeItem(I)) {
      // The selection starts behind the last item of a paragraph: an empty text record keeps that
      // end of the paragraph, so the break after it is not lost.
      const bool After = Range == rvsrSelection && StyledEdge(I) && StartOffs >= D.GetOffsAfterItem(I) &&
                         (I == D.GetItemCount() - 1 || !D.GetItem(I + 1)->GetContinuesPara());
      if (IsText(I) || After) WritePartialItem(I, StartOffs, D.GetOffsAfterItem(I));
      continue;
    }
    if (I > StartItemNo && RunCount > 0 && CanAppendToRun(I)) {
      ++RunCount;
      continue;
    }
    if (RunCount > 0) FlushRun(I);
    StartRun(I);
    if (IsText(I)) {
      RunCount = 1;
    } else if (I < EndItemNo || EndOffs == 1) {
      // The last item is left out when EndOffs is not 1, because the range then stops in front of
      // it.
      WriteItemRecord(I);
    }
  }
  // The mirror case: the selection ends in front of an item that starts a paragraph, and an empty
  // record keeps that paragraph.
  if (!IsText(EndItemNo) && Range == rvsrSelection && StyledEdge(EndItemNo) &&
      EndOffs <= D.GetOffsBeforeItem(EndItemNo) && D.GetItem(EndItemNo)->StartsParagraph()) {
    if (RunCount > 0) FlushRun(EndItemNo);
    WritePartialItem(EndItemNo, D.GetOffsBeforeItem(EndItemNo), EndOffs);
  } else if (IsText(EndItemNo) && EndOffs < D.GetOffsAfterItem(EndItemNo) && RunCount > 0) {
    // The loop counted the last item as whole. With items 2 to 4 in the run and the range ending
    // inside 4, RunCount drops from 3 to 2, FlushRun(4) writes 2 and 3, and a partial record takes
    // the start of 4.
    --RunCount;
    if (RunCount > 0) FlushRun(EndItemNo);
    WritePartialItem(EndItemNo, D.GetOffsBeforeItem(EndItemNo), EndOffs);
  } else {
    if (RunCount > 0) FlushRun(EndItemNo + 1);
    // The end checkpoint goes with a save that reaches the document's end, text or not.
    if (EndItemNo == D.GetItemCount() - 1 && EndOffs >= D.GetOffsAfterItem(EndItemNo))
      WriteCheckpoint(D.PendingCheckpoint());
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

void TCustomRVData::GetSaveLimits(TRVSaveRange Range, int& StartItemNo, int& EndItemNo, int& StartOffs, int& EndOffs) {
  (void)Range;
  // Whatever the range, these limits span the whole document; without items EndItemNo is -1, which
  // Run takes as empty.
  StartItemNo = 0;
  EndItemNo = GetItemCount() - 1;
  StartOffs = GetItemCount() > 0 ? GetOffsBeforeItem(0) : 0;
  EndOffs = GetItemCount() > 0 ? GetOffsAfterItem(EndItemNo) : 0;
}

bool TCustomRVData::SaveRVFToStreamEx(TStream& Stream, TRVSaveRange Range, TColor Color,
                                      const TRVBackground* Background, const TRVLayoutInfo* Layout) {
  // Standard exceptions stop here: the caller gets false and the message goes to the last file
  // error. Bytes written before the failure stay in the stream.
  try {
    TRVFWriter W(*this, Stream);
    return W.Run(Range, Color, Background, Layout);
  } catch (const std::exception& E) {
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
    return false;
  }
}

bool TCustomRVData::SaveRVFToStream(TStream& Stream, bool SelectionOnly, TColor Color, const TRVBackground* Background,
                                    const TRVLayoutInfo* Layout) {
  return SaveRVFToStreamEx(Stream, SelectionOnly ? rvsrSelection : rvsrWhole, Color, Background, Layout);
}

bool TCustomRVData::SaveRVF(const std::filesystem::path& FileName, bool SelectionOnly, TColor Color,
                            const TRVBackground* Background, const TRVLayoutInfo* Layout) {
  return SaveFileAtomically(
      FileName, [&](TStream& Out) { return SaveRVFToStream(Out, SelectionOnly, Color, Background, Layout); });
}

// Writes the editing data as a length-prefixed RVF block without background. The option is cleared
// before the save because the writer copies the options when it is constructed; the guard puts it
// back even when the save throws.
void TCustomRVData::WriteDocumentBinary(TStream& Stream) {
  TCustomRVData* Data = GetEditingRVData();
  const TRVFOptions Old = Data->GetRVFOptions();
  Data->SetRVFOptions(static_cast<TRVFOptions>(Old & ~rvfoSaveBack));
  TScopeGuard Restore([&] { Data->SetRVFOptions(Old); });
  WriteBinaryBlock(Stream, [&](TStream& Out) {
    // A false result becomes an exception again, so that WriteBinaryBlock does not patch in the
    // length of a broken body.
    if (!Data->SaveRVFToStreamEx(Out, rvsrWhole, clNone, nullptr, nullptr)) throw EWriteError("Stream write error");
  });
}

}  // namespace quillamy
