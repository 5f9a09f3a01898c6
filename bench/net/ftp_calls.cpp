// The socket calls the FTP client makes per listed folder and per deleted
// file, counted through the socket table (SocketCallCounts). Under Wine each
// call that reaches a socket is a round trip to the Wine server, so this is
// the client's own share of what a scan or a deletion costs there:
//
//   ftp_calls HOST PORT USER PASSWORD passive|active walk FOLDER
//   ftp_calls HOST PORT USER PASSWORD passive|active dele FOLDER
//
// "walk" lists FOLDER and every folder below it, depth first, one CWD and
// one LIST per folder, as the scan does; "dele" lists FOLDER once, then
// deletes each file in it with one DELE. The log-in, the first listing of a
// deletion and the log-out are not counted. Prints the number of folders or
// files, the calls per folder or file, and each entry's share; exits 1 on a
// failure. Runs natively and, built by a Windows preset, under Wine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/BenchTree.h"
#include "net/ftpsend.h"
#include "net/sockapi.h"
#include "rtl/Unicode.h"

namespace {

void PrintCalls(const char* What, long Count, const TSocketCallCounts& Spent, double Seconds) {
  const double n = Count > 0 ? static_cast<double>(Count) : 1.0;
  std::printf("%s=%ld seconds=%.3f calls=%llu calls_per_%s=%.2f\n", What, Count, Seconds,
              static_cast<unsigned long long>(Spent.Total()), What, static_cast<double>(Spent.Total()) / n);
  for (Integer i = 0; i < SocketCallKinds; ++i) {
    const auto Call = static_cast<TSocketCall>(i);
    if (Spent[Call] == 0) continue;
    std::printf("  %-16s %8.2f\n", SocketCallName(Call), static_cast<double>(Spent[Call]) / n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: ftp_calls HOST PORT USER PASSWORD passive|active walk|dele FOLDER\n");
    return 2;
  }
  TFTPSend Client;
  Client.TargetHost = UTF8ToUTF16(argv[1]);
  Client.TargetPort = UTF8ToUTF16(argv[2]);
  Client.UserName = UTF8ToUTF16(argv[3]);
  Client.Password = UTF8ToUTF16(argv[4]);
  Client.PassiveMode = std::string(argv[5]) == "passive";
  Client.Timeout = 15000;
  const std::string Mode = argv[6];
  const String Folder = UTF8ToUTF16(argv[7]);
  if (!Client.Login()) {
    std::fprintf(stderr, "log-in failed: %s\n", UTF16ToUTF8(Client.ResultString()).c_str());
    return 1;
  }
  bool Ok = true;
  if (Mode == "walk") {
    long long Files = 0;
    const TSocketCallCounts Before = SocketCallCounts();
    const auto Start = std::chrono::steady_clock::now();
    const long Folders = bench_tree::Walk(Client, Folder, Files);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    PrintCalls("folder", Folders, SocketCallCounts() - Before, Seconds);
    Ok = Folders > 0;
  } else {
    std::vector<String> Names;
    Ok = Client.ChangeWorkingDir(Folder) && Client.List(u"", false);
    for (Integer i = 0; Ok && i < Client.FtpList()->Count(); ++i) {
      const TFTPListRec* E = Client.FtpList()->Items(i);
      if (!E->Directory) Names.push_back(E->FileName);
    }
    const TSocketCallCounts Before = SocketCallCounts();
    const auto Start = std::chrono::steady_clock::now();
    long Deleted = 0;
    for (const String& Name : Names) {
      if (Client.DeleteFile(Name)) ++Deleted;
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    PrintCalls("file", Deleted, SocketCallCounts() - Before, Seconds);
    Ok = Ok && Deleted == static_cast<long>(Names.size());
  }
  Client.Logout();
  return Ok ? 0 : 1;
}
