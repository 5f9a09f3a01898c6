// A new file in one step on Windows: write a sibling, flush it, and move it
// into place with MoveFileExW, which without MOVEFILE_REPLACE_EXISTING
// replaces nothing.
#include "rtl/Win32.h"
#include "rtl/Win32Handles.h"

#include <string>

#include "app/core/Options.h"
#include "rtl/SysUtils.h"

namespace {

// Writes Bytes to a new file Temp, through to the disk; a system error
// code, 0 when done. A file already under Temp is left alone
// (ERROR_FILE_EXISTS).
DWORD WriteTemp(const String& Temp, const std::string& Bytes) {
  HANDLE Opened = CreateFileW(WideCStr(Temp), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Opened == INVALID_HANDLE_VALUE) return GetLastError();
  TKernelHandle File(Opened);
  const char* P = Bytes.data();
  std::size_t Left = Bytes.size();
  DWORD Error = 0;
  while (Left > 0 && Error == 0) {
    const DWORD Chunk = Left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(Left);
    DWORD Written = 0;
    if (!WriteFile(File.Get(), P, Chunk, &Written, nullptr) || Written == 0) {
      Error = GetLastError();
      if (Error == 0) Error = ERROR_WRITE_FAULT;
    }
    P += Written;
    Left -= Written;
  }
  if (Error == 0 && !FlushFileBuffers(File.Get())) Error = GetLastError();
  if (!CloseHandle(File.Release()) && Error == 0) Error = GetLastError();
  if (Error != 0) DeleteFileW(WideCStr(Temp));
  return Error;
}

}  // namespace

bool WriteNewFile(const String& FileName, const std::string& Bytes, String& Error) {
  const String Base = FileName + u".tmp~" + IntToStr(GetCurrentProcessId());
  // A temporary name left by a process that ended part-way is not reused.
  DWORD Code = ERROR_FILE_EXISTS;
  String Temp;
  for (int Try = 0; Try < 100 && (Code == ERROR_FILE_EXISTS || Code == ERROR_ALREADY_EXISTS); ++Try) {
    Temp = Try == 0 ? Base : Base + u"." + IntToStr(Try);
    Code = WriteTemp(Temp, Bytes);
  }
  if (Code == 0 && !MoveFileExW(WideCStr(Temp), WideCStr(FileName), MOVEFILE_WRITE_THROUGH)) {
    Code = GetLastError();
    DeleteFileW(WideCStr(Temp));
  }
  if (Code != 0) Error = SysErrorMessage(static_cast<int>(Code));
  return Code == 0;
}
