// Four integers for the four sides of something (a paragraph's padding or border offsets, the
// document margins), each possibly undetermined, with a switch that keeps the four equal; and
// its descendant for the four spacing values of a table.
#pragma once

#include <string>

#include "commands/dialog_base.h"

namespace quillamy {

class TRVRect;
class TRVBooleanRect;

class TfrmRVFourSides : public TfrmRVBase {
 public:
  TfrmRVFourSides();
  std::string ClassName() const override { return "TfrmRVFourSides"; }

  TRVDlgControl *gb, *seTop, *seLeft, *seBottom, *seRight, *lblTop, *lblLeft, *lblBottom, *lblRight, *cbEqual, *btnOk,
      *btnCancel;

  void Localize() override;
  void SetValues(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, bool LeftDefined, bool TopDefined,
                 bool RightDefined, bool BottomDefined);
  void GetValues(int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom, bool& LeftDefined, bool& TopDefined,
                 bool& RightDefined, bool& BottomDefined) const;
  // The same through a rectangle and its determined sides.
  void SetRect(const TRVRect& Values, const TRVBooleanRect& Defined);
  void GetRect(TRVRect& Values, TRVBooleanRect& Defined) const;
  void cbEqualClick();
  void seTopChange(TRVDlgControl& Changed);

 protected:
  // Builds the controls; the descendant changes ranges and captions afterwards.
  explicit TfrmRVFourSides(bool Create);

 private:
  void Build();
  bool InChange_ = false;
};

// Shows Form (its help and captions set by the caller) with the four values, all determined; on
// OK each answer that is still determined replaces its value. True on OK.
bool EditFourValues(TfrmRVFourSides& Form, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom);

class TfrmRVSpacing : public TfrmRVFourSides {
 public:
  TfrmRVSpacing();
  std::string ClassName() const override { return "TfrmRVSpacing"; }
  TRVDlgControl *Label5, *Label6;
  void Localize() override;
};

}  // namespace quillamy
