// Tables for the importers: the RTF reader's table events and the HTML importer's tables become
// table items. The program calls RegisterTableImport() once at start-up, with
// RegisterTableItemKind(); until then both importers lay cells out as paragraphs.
#pragma once

#include <cstdint>

namespace quillamy {

// Bounds of hostile RTF. A table has at most MaxRTFTableColumns columns: further cell edges count
// as the nearest known one, and cells past the bound in a row join its last cell. One import
// builds at most MaxRTFImportSlots grid slots: the rows after that come as paragraphs.
constexpr int MaxRTFTableColumns = 256;
constexpr int64_t MaxRTFImportSlots = 1000000;

// Both importers; the RTF one alone.
void RegisterTableImport();
void RegisterRTFTableImport(int64_t SlotBudget = MaxRTFImportSlots);

}  // namespace quillamy
