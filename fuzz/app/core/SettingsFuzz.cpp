// The settings file: any bytes are read without a crash, as options or as a
// damaged file; the options are saved whatever was read, the file written
// reads back clean with the same options, and damaged bytes, or bytes read
// by a guess, are kept in a copy that no later copy writes over.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/Options.h"
#include "fuzz/common/FuzzCheck.h"
#include "rtl/Unicode.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path Dir = [] {
    std::string Template = (std::filesystem::temp_directory_path() / "quorvel-fuzz-settings-XXXXXX").string();
    if (!mkdtemp(Template.data())) FuzzFail("no temporary folder");
    return std::filesystem::path(Template);
  }();
  return Dir;
}

std::string Read(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The copies beside the settings file ("Quorvel.xml.bak", "Quorvel.xml.1.bak", ...).
std::vector<std::filesystem::path> Copies() {
  std::vector<std::filesystem::path> Found;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder()))
    if (Entry.path().filename().string().rfind("Quorvel.xml.", 0) == 0) Found.push_back(Entry.path());
  return Found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::filesystem::path File = Folder() / "Quorvel.xml";
  const std::filesystem::path Backup = Folder() / "Quorvel.xml.bak";
  for (const auto& Copy : Copies()) std::filesystem::remove(Copy);
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  {
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  }
  const String Name = UTF8ToUTF16(File.string());
  const TFormatSettings Format = TFormatSettings::English();

  TQuorvelOptions Options;
  const TSettingsLoad Load = ChargeOptions(Options, 45000.0, Format, Name);
  FuzzCheck(Load.State != TSettingsFileState::Missing, "an existing file read as missing");
  FuzzCheck(Load.State == TSettingsFileState::Loaded || !Load.Error.empty(), "damaged without a message");
  FuzzCheck(Options.Last.Port >= SpinMin && Options.Last.Port <= SpinMax, "port out of range");

  const TSettingsSave Save = SauveOptions(Options, Format, Name);
  FuzzCheck(Save.Ok, "saving the options failed: " + FuzzText(Save.Error));
  const bool Kept = Load.State == TSettingsFileState::Damaged || Load.UnknownEncoding;
  if (Kept) {
    FuzzCheck(Read(Backup) == Bytes, "the damaged bytes, or those read by a guess, were not kept");
    FuzzCheck(Save.BackupFile == Name + u".bak", "the copy made is not the one named");
  } else {
    FuzzCheck(Copies().empty(), "a backup of a file that read well");
  }
  TQuorvelOptions Back;
  const TSettingsLoad Again = ChargeOptions(Back, 45000.0, Format, Name);
  FuzzCheck(!Again.UnknownEncoding, "the file written declares an encoding no table knows");
  // Whatever was read, damaged or not, what was written reads back whole.
  // Off Windows only three single-byte code pages are known: a file that
  // declares another is written as question marks here, markup included.
  if (Read(File).find('<') != std::string::npos) {
    FuzzCheck(Again.State == TSettingsFileState::Loaded,
              "the file written does not read back: " + FuzzText(Again.Error));
    FuzzCheck(Back.OptionLangue == Options.OptionLangue && Back.FZDefautPassive == Options.FZDefautPassive &&
                  Back.AutoCheckType == Options.AutoCheckType,
              "the options written are not those read back");
  }
  const TSettingsSave Second = SauveOptions(Back, Format, Name);
  FuzzCheck(Second.Ok, "saving again failed: " + FuzzText(Second.Error));
  if (Again.State == TSettingsFileState::Loaded)
    FuzzCheck(Second.BackupFile.empty(), "a backup of a file that read well");
  // A copy of the file the first save wrote goes beside the first copy.
  if (!Second.BackupFile.empty())
    FuzzCheck(Second.BackupFile == Name + (Kept ? u".1.bak" : u".bak"), "the second copy is not under the next name");
  if (Kept) FuzzCheck(Read(Backup) == Bytes, "the first copy was written over");
  FuzzCheck(Copies().size() == (Kept ? 1u : 0u) + (Second.BackupFile.empty() ? 0u : 1u),
            "a copy made without being named");
  return 0;
}
