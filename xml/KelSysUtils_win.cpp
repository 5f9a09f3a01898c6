// The system's character classes and case maps for the user's locale, the
// file system and the version numbers that GetVersionExW reports.
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"

#include "rtl/DateUtils.h"
#include "xml/KelSysUtils.h"

namespace {

// Converts the UTC file time to local time under the active time zone, then encodes it; any failed
// step yields 0.0, so a failure looks the same as the zero date.
TDateTime FileTimeToLocalDateTime(const FILETIME& Utc) {
  SYSTEMTIME UtcTime{}, Local{};
  if (!FileTimeToSystemTime(&Utc, &UtcTime) || !SystemTimeToTzSpecificLocalTime(nullptr, &UtcTime, &Local)) return 0.0;
  TDateTime Result = 0.0;
  if (!TryEncodeDateTime(Local.wYear, Local.wMonth, Local.wDay, Local.wHour, Local.wMinute, Local.wSecond,
                         Local.wMilliseconds, Result)) {
    return 0.0;
  }
  return Result;
}

}  // namespace

// One call per character, as the tables must not see neighbouring units as
// surrogate pairs or combining sequences.
void KelPlatformWideCharTables(Word* Types, Char* Lower, Char* Upper) {
  // The loop covers all 65536 UTF-16 code units, so Types, Lower and Upper must each hold 65536
  // entries.
  for (Cardinal I = 0; I < 65536; ++I) {
    wchar_t C = static_cast<wchar_t>(I);
    WORD Type = 0;
    // A failed lookup leaves the entry at 0, with no class bits set.
    if (!GetStringTypeExW(LOCALE_USER_DEFAULT, CT_CTYPE1, &C, 1, &Type)) Type = 0;
    Types[I] = Type;
    wchar_t L = C, U = C;
    // The case maps work in place; a unit with no mapping stays equal to itself because L and U
    // start as C.
    CharLowerBuffW(&L, 1);
    CharUpperBuffW(&U, 1);
    Lower[I] = static_cast<Char>(L);
    Upper[I] = static_cast<Char>(U);
  }
}

// Indexes run over all 256 byte values, so each table needs 256 entries; bytes 128 to 255 pass
// through char and back unchanged.
void KelPlatformAnsiCharTables(Word* Types, Byte* Lower, Byte* Upper) {
  for (int B = 0; B < 256; ++B) {
    char C = static_cast<char>(B);
    WORD Type = 0;
    if (!GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, &C, 1, &Type)) Type = 0;
    Types[B] = Type;
    char L = C, U = C;
    CharLowerBuffA(&L, 1);
    CharUpperBuffA(&U, 1);
    Lower[B] = static_cast<Byte>(L);
    Upper[B] = static_cast<Byte>(U);
  }
}

TWin32Version KelPlatformWin32Version() {
  TWin32Version Result;
  OSVERSIONINFOW Info{};
  Info.dwOSVersionInfoSize = sizeof Info;
  // On failure the default-constructed result is returned as it is.
  if (!GetVersionExW(&Info)) return Result;
  Result.Platform = static_cast<Integer>(Info.dwPlatformId);
  Result.Major = static_cast<Integer>(Info.dwMajorVersion);
  Result.Minor = static_cast<Integer>(Info.dwMinorVersion);
  // Only the low 16 bits of the build number are kept; for example 0x00012345 becomes 0x2345.
  Result.Build = static_cast<Integer>(Info.dwBuildNumber & 0xFFFF);
  Result.CSDVersion = reinterpret_cast<const Char*>(Info.szCSDVersion);
  return Result;
}

TDateTime FileLastWriteTime(const String& FileName) {
  if (FileName.empty()) return 0.0;
  WIN32_FILE_ATTRIBUTE_DATA Data{};
  if (!GetFileAttributesExW(WideCStr(FileName), GetFileExInfoStandard, &Data)) return 0.0;
  // Entries that are not reparse points take their date straight from the attribute data.
  if (!(Data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return FileTimeToLocalDateTime(Data.ftLastWriteTime);
  // A link: the date is the target's, which only an open handle gives.
  HANDLE Opened = CreateFileW(WideCStr(FileName), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // FILE_FLAG_BACKUP_SEMANTICS lets directories open as well as files; zero access rights are
  // enough to read times.
  if (Opened == INVALID_HANDLE_VALUE) return 0.0;
  const TKernelHandle H(Opened);
  FILETIME Write{};
  return GetFileTime(H.Get(), nullptr, nullptr, &Write) ? FileTimeToLocalDateTime(Write) : 0.0;
}

bool IsExistingFile(const String& FileName) {
  if (FileName.empty()) return false;
  const DWORD Attributes = GetFileAttributesW(WideCStr(FileName));
  // A missing path gives INVALID_FILE_ATTRIBUTES, and directories also count as not existing.
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

String ModuleFileName(NativeUInt Module) {
  wchar_t Buffer[261] = {};
  // Module 0 names the running executable's file. A failed call returns 0, giving an empty string,
  // and a longer path comes back cut to 261 characters.
  const DWORD N = GetModuleFileNameW(reinterpret_cast<HMODULE>(Module), Buffer, 261);
  return String(reinterpret_cast<const Char*>(Buffer), N > 261 ? 261 : N);
}

void FreeModuleHandle(NativeUInt& Module) {
  // The handle is reset to 0, so a second call does nothing.
  if (Module != 0) FreeLibrary(reinterpret_cast<HMODULE>(Module));
  Module = 0;
}
