// File handles on Windows: CreateFileW and friends; the fmShare* modes map
// to FILE_SHARE_* flags (compatibility mode as exclusive).
#include "rtl/Win32.h"

#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

namespace rtl_streams_detail {

namespace {

// Moves between the library's THandle and the Win32 HANDLE, with INVALID_HANDLE_VALUE mapped to
// INVALID_FILE_HANDLE so callers test a single value.
HANDLE ToHandle(THandle Handle) { return reinterpret_cast<HANDLE>(Handle); }

THandle FromHandle(HANDLE Handle) {
  return Handle == INVALID_HANDLE_VALUE ? INVALID_FILE_HANDLE : reinterpret_cast<THandle>(Handle);
}

// (Mode & 0xF0) >> 4: compat, exclusive, deny write, deny read, deny none.
DWORD ShareMode(Word Mode) {
  // The table is indexed by bits 4 to 7 of Mode; for example, index 2 (deny write) lets others
  // read only. Indexes 5 to 15 fall back to 0, which shares nothing.
  static const DWORD Table[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
  unsigned Index = (Mode & 0xF0) >> 4;
  return Index < 5 ? Table[Index] : 0;
}

// GetLastError is read right after CreateFileW, before another call can overwrite it; ErrorText is
// set only on failure.
THandle Finish(HANDLE Handle, String& ErrorText) {
  if (Handle == INVALID_HANDLE_VALUE) ErrorText = SysErrorMessage(static_cast<int>(GetLastError()));
  return FromHandle(Handle);
}

}  // namespace

// CREATE_ALWAYS empties an existing file; Rights is not used on this platform.
THandle FileCreate(const String& FileName, Word Mode, Cardinal /*Rights*/, String& ErrorText) {
  HANDLE H = CreateFileW(WideCStr(FileName), GENERIC_READ | GENERIC_WRITE, ShareMode(Mode), nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return Finish(H, ErrorText);
}

// The low two bits select the access: 0 is read, 1 is write, 2 is both, and 3 is refused as an
// invalid parameter.
THandle FileOpen(const String& FileName, Word Mode, String& ErrorText) {
  static const DWORD Access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  if ((Mode & 3) > 2) {
    ErrorText = SysErrorMessage(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_HANDLE;
  }
  HANDLE H = CreateFileW(WideCStr(FileName), Access[Mode & 3], ShareMode(Mode), nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return Finish(H, ErrorText);
}

// Returns -1 on failure; THandleStream turns that into 0.
Integer FileRead(THandle Handle, void* Buffer, Integer Count) {
  DWORD Done = 0;
  if (!ReadFile(ToHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return -1;
  return static_cast<Integer>(Done);
}

Integer FileWrite(THandle Handle, const void* Buffer, Integer Count) {
  DWORD Done = 0;
  if (!WriteFile(ToHandle(Handle), Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return -1;
  return static_cast<Integer>(Done);
}

// Returns -1 on failure, otherwise the new absolute position.
Int64 FileSeek(THandle Handle, Int64 Offset, TSeekOrigin Origin) {
  LARGE_INTEGER Distance;
  Distance.QuadPart = Offset;
  LARGE_INTEGER NewPos;
  NewPos.QuadPart = 0;
  DWORD Method = Origin == soBeginning ? FILE_BEGIN : Origin == soCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(ToHandle(Handle), Distance, &NewPos, Method)) return -1;
  return NewPos.QuadPart;
}

// Ends the file at the current position, so callers seek to the wanted size first.
bool FileTruncateHere(THandle Handle, String& ErrorText) {
  if (!SetEndOfFile(ToHandle(Handle))) {
    ErrorText = SysErrorMessage(static_cast<int>(GetLastError()));
    return false;
  }
  return true;
}

void FileClose(THandle Handle) { CloseHandle(ToHandle(Handle)); }

// The first call returns the buffer size needed, including the terminator; the second fills the
// buffer. A zero result or one that no longer fits falls back to the name as given.
String ExpandFileName(const String& FileName) {
  DWORD Needed = GetFullPathNameW(WideCStr(FileName), 0, nullptr, nullptr);
  if (Needed == 0) return FileName;
  String Result(Needed, u'\0');
  DWORD Len = GetFullPathNameW(WideCStr(FileName), Needed, reinterpret_cast<wchar_t*>(&Result[0]), nullptr);
  if (Len == 0 || Len >= Needed) return FileName;
  Result.resize(Len);
  return Result;
}

}  // namespace rtl_streams_detail
