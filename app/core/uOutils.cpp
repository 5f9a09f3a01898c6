/*
 * Runs the program's update check. Plain functions check and compare version texts, split the
 * server's reply into a version and an optional new address, and decide when an automatic check is
 * due. TMajWeb is a thread that frees itself after one GET, keeping the outcome in its fields.
 * TMajWebLink outlives it under a mutex, so the user-interface side can stop the worker or see
 * that it is gone. TMajWebCheck starts a worker, judges its result in the OnTerminate handler,
 * restarts at a new address the reply names (within limits), and reports through IMajWebHost.
 */
#include "app/core/uOutils.h"

#include <algorithm>
#include <string_view>

#include "rtl/DateUtils.h"
#include "rtl/Encoding.h"
#include "rtl/Format.h"
#include "rtl/SysUtils.h"

const Char* const MajWebDefaultUrl = u"https://www.quorvel.example/versions.php?soft=quorvel";
const Char* const MajWebDownloadUrl = u"https://www.quorvel.example/download.php?soft=quorvel";

namespace {

const Char* const CrLf = u"\r\n";

bool IsBlank(Char c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The numeric parts of a version, leading zeros dropped so that parts of any
// length compare as numbers; false for anything that is not a version.
bool SplitVersion(const String& Text, std::vector<std::u16string_view>& Parts) {
  Parts.clear();
  // Parts are views into Text, valid only while the caller's String lives; every caller here keeps
  // it alive for the vector's whole use.
  std::u16string_view s = TrimBlanks(Text);
  if (s.empty()) return false;
  for (;;) {
    const std::size_t dot = s.find(u'.');
    std::u16string_view part = s.substr(0, dot);
    // An empty part rejects leading, trailing or doubled dots: ".5", "5." and "1..2" all return
    // false.
    if (part.empty()) return false;
    for (Char c : part)
      if (c < u'0' || c > u'9') return false;
    while (part.size() > 1 && part.front() == u'0') part.remove_prefix(1);
    Parts.push_back(part);
    if (dot == std::u16string_view::npos) return true;
    s.remove_prefix(dot + 1);
  }
}

Integer ComparePart(std::u16string_view A, std::u16string_view B) {
  // Parts carry no leading zeros, so a longer digit string is the larger number: "15" against "9"
  // is length 2 against 1, giving 1.
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  const int c = A.compare(B);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

bool IsVersionText(const String& Text) {
  std::vector<std::u16string_view> parts;
  return SplitVersion(Text, parts);
}

Integer CompareVersions(const String& A, const String& B) {
  std::vector<std::u16string_view> a, b;
  const bool va = SplitVersion(A, a);
  const bool vb = SplitVersion(B, b);
  // Two invalid texts compare equal; a valid one comes after an invalid one.
  if (!va || !vb) return va == vb ? 0 : va ? 1 : -1;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::u16string_view pa = i < a.size() ? a[i] : u"0";
    const std::u16string_view pb = i < b.size() ? b[i] : u"0";
    if (const Integer c = ComparePart(pa, pb); c != 0) return c;
  }
  return 0;
}

bool IsNewerVersion(const String& Candidate, const String& Current) {
  return IsVersionText(Candidate) && CompareVersions(Candidate, Current) > 0;
}

TMajWebReply ParseMajWebReply(const String& Text) {
  std::vector<std::u16string_view> lines;
  std::u16string_view rest = Text;
  while (!rest.empty()) {
    // A CRLF pair splits at the CR; the empty line left before the LF is dropped by the emptiness
    // test below.
    const std::size_t end = rest.find_first_of(u"\r\n");
    const std::u16string_view line = TrimBlanks(rest.substr(0, end));
    if (!line.empty()) lines.push_back(line);
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  TMajWebReply reply;
  // A lone line holding '=' is not a bare version; it goes through the key loop instead.
  if (lines.size() == 1 && lines[0].find(u'=') == std::u16string_view::npos) {
    reply.Version = String(lines[0]);
    return reply;
  }
  bool haveVersion = false, haveUrl = false;
  for (const std::u16string_view line : lines) {
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) continue;
    const String key(TrimBlanks(line.substr(0, eq)));
    const String value(TrimBlanks(line.substr(eq + 1)));
    // The flags keep the first occurrence of each key; later duplicates are ignored.
    if (!haveVersion && SameText(key, u"Quorvel")) {
      reply.Version = value;
      haveVersion = true;
    } else if (!haveUrl && SameText(key, u"URL")) {
      reply.Url = value;
      haveUrl = true;
    }
  }
  return reply;
}

String ExpandMajWebUrl(const String& Url) { return StringReplace(Url, u"_soft_", u"quorvel", rfReplaceAll); }

bool IsMajWebUrl(const String& Url) {
  // Beyond the scheme, addresses of 2048 characters or more, or holding spaces, control characters
  // or DEL, are refused.
  const bool scheme = StartsText(u"http://", Url) || StartsText(u"https://", Url);
  return scheme && Url.size() < 2048 &&
         std::none_of(Url.begin(), Url.end(), [](Char c) { return c <= 0x20 || c == 0x7F; });
}

Integer AutoCheckPeriodDays(Integer AutoCheckType) {
  switch (AutoCheckType) {
    case 1:
      return 1;
    case 2:
      return 7;
    case 3:
      return 30;
    default:
      return 0;
  }
}

bool AutoCheckDue(Integer AutoCheckType, TDateTime LastCheck, TDateTime Now) {
  const Integer days = AutoCheckPeriodDays(AutoCheckType);
  if (days == 0) return false;
  // One TDateTime unit is a day. Weekly with Now 100: LastCheck 92.5 is before 93 and due; 101.5
  // is after 101 and due; 100.9 is not due.
  return LastCheck < Now - days || LastCheck > Now + 1;
}

// A whole number outside 1 to 3 passes through and means no automatic check.
Integer AutoCheckTypeFromText(const String& Text) { return StrToIntDef(Text, AutoCheckDefaut); }

TDateTime LastCheckFromText(const String& Text, TDateTime Now, const TFormatSettings& Settings) {
  TDateTime value = 0;
  if (!Text.empty() && TryStrToDateTime(Text, value, Settings)) return value;
  // Thirty-one days back makes even the monthly period due at the next StartupCheck.
  return Now - 31;
}

// ---------------------------------------------------------------- TMajWebLink

void TMajWebLink::Stop() {
  std::lock_guard<std::mutex> lock(FLock);
  // Terminate runs under the lock the destructor also takes, so the worker cannot be freed between
  // the test and the call.
  if (FWorker) FWorker->Terminate();
}

bool TMajWebLink::Gone() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FWorker == nullptr;
}

// ---------------------------------------------------------------- TMajWeb

TMajWeb::TMajWeb(const String& Url, bool Auto, const THttpTimeouts& Timeouts)
    : TThread(true), FHttp(NewHttpGet(Timeouts)), FAutoCheck(Auto), FUrl(Url), FLink(std::make_shared<TMajWebLink>()) {
  // Once OnTerminate has run, the thread deletes itself; from then on only the link may be used.
  FreeOnTerminate = true;
  FLink->FWorker = this;
}

TMajWeb::~TMajWeb() {
  // Whoever waits for the worker to be gone serves Sends meanwhile: wake it,
  // under the lock, so that it cannot see the worker gone (and tear the
  // dispatcher down) before the wake is done.
  std::lock_guard<std::mutex> lock(FLink->FLock);
  FLink->FWorker = nullptr;
  if (IDispatcher* dispatcher = MainDispatcher()) dispatcher->Wake();
}

// Aborting the request lets Terminate interrupt a Get that is blocked.
void TMajWeb::TerminatedSet() { FHttp->Abort(); }

void TMajWeb::Execute() {
  // A worker stopped before it ran makes no request; FAnswered stays false.
  if (Terminated()) return;
  const THttpReply reply = FHttp->Get(FUrl, MajWebMaxReply);
  FAnswered = reply.Done;
  FStatusCode = reply.StatusCode;
  FErrorText = reply.ErrorText;
  // An empty body leaves FVersion empty, which the handler takes as nothing to report.
  if (!reply.Body.empty()) FVersion = TEncoding::ANSI()->GetString(reply.Body.data(), reply.Body.size());
}

// ---------------------------------------------------------------- TMajWebCheck

TMajWebCheck::TMajWebCheck(IMajWebHost* Host, const String& ProgramVersion)
    : Clock([] { return Now(); }), FHost(Host), FProgramVersion(ProgramVersion), FUrlUpdate(MajWebDefaultUrl) {}

TMajWebCheck::~TMajWebCheck() { Abandon(MajWebAbandonWaitMs); }

void TMajWebCheck::aMajWebExecute(TObject* Sender) {
  if (Busy()) return;
  // FChain is cleared only here, so the addresses of one check's redirections add up across the
  // Start calls.
  FChain.clear();
  // TMain's handler passes itself for a null Sender, so a null Sender here comes only from
  // StartupCheck.
  Start(Sender == nullptr);
}

bool TMajWebCheck::StartupCheck(TDateTime Now) {
  if (Busy() || !AutoCheckDue(FAutoCheckType, FLastCheck, Now)) return false;
  aMajWebExecute(nullptr);
  return true;
}

void TMajWebCheck::Start(bool Auto) {
  // The action is re-enabled in MajWebTerminee, or below if the thread fails to start.
  FHost->MajWebEnable(false);
  FChain.push_back(FUrlUpdate);
  TMajWeb* worker = new TMajWeb(FUrlUpdate, Auto, FTimeouts);
  std::shared_ptr<TMajWebLink> link = worker->Link();
  // The handler captures this; the Abandoned test keeps it from running after Abandon, as from the
  // destructor.
  worker->OnTerminate = [this, link](TObject* Sender) {
    if (!link->Abandoned.load()) MajWebTerminee(static_cast<TMajWeb*>(Sender), link);
  };
  // FLink marks the check as running and Finish clears it; FWorkerLink keeps the last worker
  // reachable for Abandon and WorkerGone.
  FLink = link;
  FWorkerLink = link;
  try {
    worker->Start();
  } catch (...) {
    FLink.reset();
    FWorkerLink.reset();
    // A thread that never started will not free itself.
    delete worker;
    FHost->MajWebEnable(true);
    throw;
  }
}

void TMajWebCheck::Abandon(Cardinal WaitMs) {
  if (FLink) {
    // Set before the reset, so an OnTerminate still pending on the user-interface thread sees it.
    FLink->Abandoned.store(true);
    FLink.reset();
  }
  if (!FWorkerLink) return;
  const std::shared_ptr<TMajWebLink> link = std::move(FWorkerLink);
  FWorkerLink.reset();
  link->Stop();
  if (WaitMs == 0) return;
  IDispatcher* dispatcher = MainDispatcher();
  if (dispatcher && dispatcher->IsUIThread()) {
    // The wait serves Sends while it tests Gone; the worker's destructor wakes the dispatcher so
    // the test runs again. Off that thread, Gone is polled every 10 ms until the deadline.
    dispatcher->WaitServingSends([&link] { return link->Gone(); }, WaitMs);
  } else {
    const UInt64 until = TThread::GetTickCount64() + WaitMs;
    while (!link->Gone() && TThread::GetTickCount64() < until) TThread::Sleep(10);
  }
}

void TMajWebCheck::Finish(const std::shared_ptr<TMajWebLink>& Link) {
  // Only the current check is ended; a link already replaced leaves FLink alone.
  if (FLink == Link) FLink.reset();
}

String TMajWebCheck::MajWebMsgAvec(const String& Key, const String& Arg) {
  const String format = FHost->MajWebMsg(Key);
  // A translation without its %s still shows the argument.
  if (format.find(u"%s") == String::npos) return format + u" " + Arg;
  try {
    // Format throws on a translation it rejects, for example one with a "%d" meant for a number.
    return Format(format, {Arg});
  } catch (const Exception&) {
    return format + u" " + Arg;
  }
}

void TMajWebCheck::Boite(const String& Text, const String& Caption, TMajWebBox Kind, const String& SiOui) {
  // The texts are composed now; the box, and what Yes does, may come later.
  IMajWebHost* host = FHost;
  // Only the host and copies of the texts are captured, so delayed work never touches this object.
  FHost->MajWebPlusTard([host, Text, Caption, Kind, SiOui] {
    if (host->MajWebBox(Text, Caption, Kind) && !SiOui.empty()) host->MajWebOpen(SiOui);
  });
}

void TMajWebCheck::ShowNetError(const String& Detail) {
  Boite(FHost->MajWebMsg(u"NetError") + CrLf + CrLf + Detail, u"Erreur", mwbError);
}

void TMajWebCheck::MajWebTerminee(TMajWeb* Worker, const std::shared_ptr<TMajWebLink>& Link) {
  // The worker is released when this returns; keep what is needed of it.
  const bool autoCheck = Worker->AutoCheck();
  // Enabled for every outcome; a redirection's Start disables it again.
  FHost->MajWebEnable(true);
  if (!Worker->Answered()) {
    Finish(Link);
    ShowNetError(Worker->ErrorText());
    return;
  }
  // Any status but 200, other 2xx codes included, is reported as "HTTP" and the code.
  if (Worker->StatusCode() != 200) {
    Finish(Link);
    ShowNetError(u"HTTP " + IntToStr(Worker->StatusCode()));
    return;
  }
  // An empty reply ends the check silently, without updating FLastCheck.
  if (Worker->Version().empty()) {
    Finish(Link);
    return;
  }
  const TMajWebReply reply = ParseMajWebReply(Worker->Version());
  bool redirectionRefused = false;
  if (!reply.Url.empty()) {
    const String url = ExpandMajWebUrl(reply.Url);
    if (url != FUrlUpdate) {
      const bool seen = std::find(FChain.begin(), FChain.end(), url) != FChain.end();
      // The chain starts with one address, so at most five redirections are followed: the sixth
      // finds six entries. FLink == Link requires this handler's check to still be current.
      if (IsMajWebUrl(url) && !seen && static_cast<Integer>(FChain.size()) <= MajWebMaxRedirections && FLink == Link) {
        FLastCheck = Clock();
        FUrlUpdate = url;
        FLink.reset();
        Start(false);
        return;
      }
      // A refused address still lets a valid version in the same reply be used; otherwise the
      // error names that address.
      redirectionRefused = true;
    }
  }
  Finish(Link);
  if (!IsVersionText(reply.Version)) {
    ShowNetError(redirectionRefused ? MajWebMsgAvec(u"MajWebRedirection", ExpandMajWebUrl(reply.Url))
                                    : FHost->MajWebMsg(u"MajWebSansVersion"));
    return;
  }
  // A failed check leaves FLastCheck unchanged, so the next start tries again.
  FLastCheck = Clock();
  const String candidate = String(TrimBlanks(reply.Version));
  // A newer version asks Yes/No, and Yes opens the download page. Otherwise only a check the user
  // asked for says so; an automatic one stays silent.
  if (IsNewerVersion(candidate, FProgramVersion)) {
    Boite(MajWebMsgAvec(u"NewVersion", candidate), u"Information", mwbAskYesNo, MajWebDownloadUrl);
  } else if (!autoCheck) {
    Boite(FHost->MajWebMsg(u"NoNewVersion"), u"Information", mwbInformation);
  }
}
