// Who owns a private folder (the publisher's beside its outputs, a converter's): a run that ends
// without cleaning up (killed, or the machine lost power) leaves its folder, and a later run
// removes it once it can prove that the process that made it is gone.
#pragma once

#include <filesystem>
#include <string>

namespace quillamy {

// Notes inside Folder (made by this process) that this process owns it. Without the means to
// name the process for sure (no /proc), nothing is noted and the folder is never taken for a
// leftover.
void MarkFolderOwned(const std::filesystem::path& Folder);

// Removes from Parent the folders named Prefix followed by "-" and six letters or digits that
// are provably leftovers: real folders (no symbolic links), owned by this user, marked by a
// process of this boot and this process namespace that no longer runs. Anything else stays.
void RemoveLeftoverFolders(const std::filesystem::path& Parent, const std::string& Prefix);

}  // namespace quillamy
