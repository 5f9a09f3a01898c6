// A new file in one step on POSIX systems: write a sibling, fsync, and move
// it into place without replacing anything (renameat2's RENAME_NOREPLACE,
// or a hard link where the file system lacks it).
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/core/Options.h"
#include "rtl/SysUtils.h"
#include "rtl/Unicode.h"

namespace {

// Moves Temp to Target unless Target exists; an errno code, 0 when moved.
int MoveNoReplace(const std::string& Temp, const std::string& Target) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
  if (link(Temp.c_str(), Target.c_str()) != 0) return errno;
  unlink(Temp.c_str());
  return 0;
}

// Writes Bytes to a new file Temp, through to the disk; an errno code, 0
// when done. A file already under Temp is left alone (EEXIST).
int WriteTemp(const std::string& Temp, const std::string& Bytes) {
  const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (Fd < 0) return errno;
  const char* P = Bytes.data();
  std::size_t Left = Bytes.size();
  int Error = 0;
  while (Left > 0 && Error == 0) {
    const ssize_t N = write(Fd, P, Left);
    if (N < 0) {
      if (errno != EINTR) Error = errno;
      continue;
    }
    P += N;
    Left -= static_cast<std::size_t>(N);
  }
  if (Error == 0 && fsync(Fd) != 0) Error = errno;
  if (close(Fd) != 0 && Error == 0) Error = errno;
  if (Error != 0) unlink(Temp.c_str());
  return Error;
}

}  // namespace

bool WriteNewFile(const String& FileName, const std::string& Bytes, String& Error) {
  const std::string Target = UTF16ToUTF8(FileName);
  const std::string Base = Target + ".tmp~" + std::to_string(getpid());
  // A temporary name left by a process that ended part-way is not reused.
  int Code = EEXIST;
  std::string Temp;
  for (int Try = 0; Try < 100 && Code == EEXIST; ++Try) {
    Temp = Try == 0 ? Base : Base + "." + std::to_string(Try);
    Code = WriteTemp(Temp, Bytes);
  }
  if (Code == 0) {
    Code = MoveNoReplace(Temp, Target);
    if (Code != 0) unlink(Temp.c_str());
  }
  if (Code != 0) Error = SysErrorMessage(Code);
  return Code == 0;
}
