// The registry stand-in: keys and sub-keys holding string, integer and binary values, under
// the current user only. Key paths and value names are the program's own
// ("Software\Ostrabel\Quillamy", "Toolbars", ...); names compare without regard to case and
// keep their order.
//
// Storage: the settings folder is $XDG_CONFIG_HOME/Ostrabel/Quillamy/ (or
// ~/.config/Ostrabel/Quillamy/). Each top-level key (the first component of a path, e.g.
// "Software") is one text file "<name>.reg" there (format in registry.cpp), written atomically
// when flushed. A corrupt or hand-edited file never crashes the reader: entries it cannot read
// are skipped and reported through LoadWarnings. A file that is there but cannot be read at all
// (too large, or refused by the system) is never written over: no key can be created in it.
// Each TRegistry reads the files afresh and saves whole files, so the program keeps one registry
// object at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quillamy {

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;
};

// The folder in which settings live (created on first write). Tests point it elsewhere.
std::filesystem::path SettingsFolder();
void SetSettingsFolder(const std::optional<std::filesystem::path>& Folder);  // nullopt: XDG rules
// The user's folder for files a program may make again at any time: $XDG_CACHE_HOME (or
// ~/.cache).
std::filesystem::path CacheFolder();

// TRegistry: OpenKey, then typed reads and writes on the current key.
// Writes are kept in memory and saved when the key is closed or the registry object destroyed
// (CloseKey, which never raises), or on an explicit Flush (which does, as a failure of the
// system when the folder or the disk refuses the file). Reads of a missing value or a value of
// another type raise ERegistryException "Invalid data type for 'name'", an input error (a file
// edited by hand; ValueExists tells beforehand); writes without an open key, or on a key opened
// read-only, raise "Failed to set data for 'name'".
class TRegistry {
 public:
  TRegistry();
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // Paths use "\" between keys. A path with a leading "\" starts at the root, one without it
  // below the open key (at the root when none is open). Answers false, leaving the open key as
  // it was, when the key does not exist and CanCreate is false or its file could not be read.
  [[nodiscard]] bool OpenKey(const std::string& Key, bool CanCreate);
  [[nodiscard]] bool OpenKeyReadOnly(const std::string& Key);
  // OpenKey(Key, true) for the writes that follow; raises ESystem<ERegistryException> "Failed to
  // create key <Key>" when the key cannot be opened, so nothing is written under another key.
  void OpenKeyForWriting(const std::string& Key);
  bool DeleteKey(const std::string& Key);
  void CloseKey();
  const std::string& CurrentPath() const { return CurrentPath_; }

  bool ValueExists(const std::string& Name);
  bool DeleteValue(const std::string& Name);
  bool GetDataInfo(const std::string& Name, TRegDataInfo& Info);
  std::vector<std::string> GetValueNames();
  std::vector<std::string> GetKeyNames();

  std::string ReadString(const std::string& Name);
  void WriteString(const std::string& Name, const std::string& Value);
  int32_t ReadInteger(const std::string& Name);
  void WriteInteger(const std::string& Name, int32_t Value);
  bool ReadBool(const std::string& Name) { return ReadInteger(Name) != 0; }
  void WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  std::string ReadBinaryData(const std::string& Name);
  void WriteBinaryData(const std::string& Name, const std::string& Bytes);

  // Saves every changed top-level file now (atomically). Raises when the disk refuses.
  void Flush();
  // What the last load of each file skipped ("file:line: reason").
  const std::vector<std::string>& LoadWarnings() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
  std::string CurrentPath_;
  bool ReadOnly_ = false;
};

}  // namespace quillamy
