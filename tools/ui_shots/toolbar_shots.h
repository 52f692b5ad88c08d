// The toolbar customisation dialog over a small window of toolbars, for the screenshots.
#pragma once

#include <memory>

namespace quillamy {

class TfrmRVBase;

// The dialog with page Page (0 Toolbars, 1 Commands, 2 Options) shown.
std::unique_ptr<TfrmRVBase> MakeToolbarEditShot(int Page);
// The input box as New asks for a toolbar's name.
std::unique_ptr<TfrmRVBase> MakeToolbarNameShot();

}  // namespace quillamy
