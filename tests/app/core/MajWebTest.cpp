// The update check: the decisions, the HTTP client on our sockets, and the
// whole check (worker, completion on the user-interface thread, boxes)
// against a scripted HTTP server on loopback.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/core/HttpGet.h"
#include "app/core/uOutils.h"
#include "tests/fixture/HttpGetCases.h"
#include "tests/fixture/HttpTestServer.h"
#include "rtl/DateUtils.h"
#include "rtl/Dispatcher.h"
#include "rtl/Threads.h"
#include "rtl/Unicode.h"

using httptest::ClientKind;
using httptest::HttpGetTest;
using httptest::THttpTestServer;
using httptest::UnderWine;

namespace {

// Converts the library's UTF-16 String to UTF-8 so gtest can compare it with std::string and print
// it in failure messages.
std::string Utf8Text(const String& s) { return UTF16ToUTF8(s); }

// Millisecond tick count, used only to bound the wait loops below with a deadline.
UInt64 Tick() { return TThread::GetTickCount64(); }

// ---------------------------------------------------------------- decisions

struct VersionCase {
  const char16_t* A;
  const char16_t* B;
  // Expected sign of CompareVersions(A, B): 1 when A is newer, 0 when equal, -1 when older.
  int Sign;
};

TEST(MajWebDecision, ComparesVersionsPartByPartAsNumbers) {
  const VersionCase cases[] = {
      {u"0.5.0.16", u"0.5.0.15", 1},
      {u"0.5.0.15", u"0.5.0.15", 0},
      {u"0.5.0.15", u"0.5.0.9", 1},  // as text "0.5.0.9" would sort after
      {u"0.5.0.9", u"0.5.0.15", -1},
      {u"0.10", u"0.5", 1},
      {u"0.5", u"0.5.0.0", 0},
      {u"0.5.0.1", u"0.5", 1},
      {u"0.5.0.015", u"0.5.0.15", 0},
      {u"1", u"0.99.99.99", 1},
      {u" 0.6 ", u"0.5.0.15", 1},
      {u"0.5.0.123456789012345678901234567890", u"0.5.0.99999999999999999999999999999", 1},
      {u"garbage", u"0.0.0.1", -1},
  };
  for (const VersionCase& c : cases) {
    const Integer r = CompareVersions(c.A, c.B);
    // (r > 0) - (r < 0) reduces any magnitude to -1, 0 or 1; r = 7 gives 1 - 0 = 1, so only the
    // sign is tested, not the value CompareVersions happens to return.
    EXPECT_EQ((r > 0) - (r < 0), c.Sign) << Utf8Text(c.A) << " vs " << Utf8Text(c.B);
    const Integer back = CompareVersions(c.B, c.A);
    EXPECT_EQ((back > 0) - (back < 0), -c.Sign) << Utf8Text(c.B) << " vs " << Utf8Text(c.A);
  }
}

// A version is ASCII digit groups joined by single dots, with surrounding whitespace allowed.
// Empty groups, letters, other separators, trailing text, a key prefix and the fullwidth digit
// U+FF11 are all rejected.
TEST(MajWebDecision, OnlyDottedNumbersAreVersions) {
  for (const char16_t* ok : {u"0.5.0.16", u"1", u" 2.0\t", u"10.20.30.40.50"})
    EXPECT_TRUE(IsVersionText(ok)) << Utf8Text(ok);
  for (const char16_t* bad : {u"", u" ", u"0.5.", u".5", u"0..5", u"v1.0", u"1.0-beta", u"1,0", u"<html>",
                              u"0.5.0.16 extra", u"Quorvel=0.5.0.16", u"\uFF11.0"})
    EXPECT_FALSE(IsVersionText(bad)) << Utf8Text(bad);
  // IsNewerVersion requires version text first, so plain text comparison can never make garbage
  // look newer.
  EXPECT_FALSE(IsNewerVersion(u"zzz", u"0.5.0.15")) << "text that sorts after is not a version";
  // Against an empty current version, any real version counts as newer.
  EXPECT_TRUE(IsNewerVersion(u"0.5.0.16", u""));
}

struct ReplyCase {
  const char16_t* Text;
  const char16_t* Version;
  // Url stays empty when the reply names no address; the check then has no redirection to follow.
  const char16_t* Url;
};

// ParseMajWebReply accepts a bare version or Key=Value lines. Keys match without regard to case,
// spaces around '=' and values are trimmed, lines may end in CRLF, LF or CR, other keys are
// skipped, and the first Quorvel key wins (0.8, not 0.9). An HTML page yields neither field.
TEST(MajWebDecision, SplitsReplies) {
  const ReplyCase cases[] = {
      {u"0.5.0.16", u"0.5.0.16", u""},
      {u"0.5.0.16\r\n", u"0.5.0.16", u""},
      {u"\r\n  0.5.0.16  \r\n\r\n", u"0.5.0.16", u""},
      {u"Quorvel=0.5.0.16", u"0.5.0.16", u""},
      {u"Other=1.0\r\nQuorvel=0.5.0.16\r\nURL=http://a/b", u"0.5.0.16", u"http://a/b"},
      {u"quorvel=0.6\nurl=http://x/", u"0.6", u"http://x/"},
      {u"QUORVEL = 0.7 \rUrl= http://y/ ", u"0.7", u"http://y/"},
      {u"Quorvel=0.8\r\nQuorvel=0.9", u"0.8", u""},
      {u"URL=http://only/", u"", u"http://only/"},
      {u"<html>\n<body>0.9</body>\n</html>", u"", u""},
      {u"", u"", u""},
  };
  for (const ReplyCase& c : cases) {
    const TMajWebReply r = ParseMajWebReply(c.Text);
    EXPECT_EQ(Utf8Text(r.Version), Utf8Text(c.Version)) << Utf8Text(c.Text);
    EXPECT_EQ(Utf8Text(r.Url), Utf8Text(c.Url)) << Utf8Text(c.Text);
  }
}

TEST(MajWebDecision, UrlsOfRedirections) {
  EXPECT_EQ(Utf8Text(ExpandMajWebUrl(u"http://h/_soft_/v.php?soft=_soft_")), "http://h/quorvel/v.php?soft=quorvel");
  EXPECT_TRUE(IsMajWebUrl(u"http://h/v.php"));
  EXPECT_TRUE(IsMajWebUrl(u"HTTPS://h/v.php"));
  EXPECT_FALSE(IsMajWebUrl(u"ftp://h/v"));
  EXPECT_FALSE(IsMajWebUrl(u"file:///etc/passwd"));
  EXPECT_FALSE(IsMajWebUrl(u"http://h/a b"));
  EXPECT_FALSE(IsMajWebUrl(u"http://h/" + String(3000, u'a')));
}

struct PeriodCase {
  Integer Type;
  // Days between the last check and now; negative means the stored last check lies in the future.
  double DaysAgo;
  bool Due;
};

// The cases bound each period: type 1 falls due between 0.5 and 1.5 days, type 2 between 6 and 8,
// type 3 between 29 and 31. Types 0, 4 and -1 never fall due. A last check half a day ahead is not
// due, while one 10 days ahead is.
TEST(MajWebDecision, AutomaticPeriods) {
  const TDateTime now = EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
  const PeriodCase cases[] = {
      {1, 0.5, false}, {1, 1.5, true},  {2, 6, false},    {2, 8, true},     {3, 29, false}, {3, 31, true},
      {0, 400, false}, {4, 400, false}, {-1, 400, false}, {2, -0.5, false},  // a little ahead: clocks differ
      {2, -10, true},  // far ahead: a clock that was wrong must not stop checks for good
  };
  // TDateTime counts days as a double, so now - 1.5 is 36 hours before now.
  for (const PeriodCase& c : cases)
    EXPECT_EQ(AutoCheckDue(c.Type, now - c.DaysAgo, now), c.Due) << "type " << c.Type << ", " << c.DaysAgo;
}

// Unreadable settings give AutoCheckTypeFromText 0 and LastCheckFromText now - 31. That is more
// than a month back, so turning the monthly check on makes it due at the next start.
TEST(MajWebDecision, SettingsTextsAndTheFirstStart) {
  const TDateTime now = EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
  const TFormatSettings fs = TFormatSettings::French();
  // No server answers at the built-in address yet: without a choice of the
  // user's, automatic checks are off.
  ASSERT_FALSE(MajWebServeurEnService);
  EXPECT_EQ(AutoCheckTypeFromText(u""), 0);
  EXPECT_EQ(AutoCheckTypeFromText(u"abc"), 0);
  EXPECT_EQ(AutoCheckTypeFromText(u"3"), 3);
  EXPECT_EQ(AutoCheckTypeFromText(u"1"), 1);
  EXPECT_EQ(AutoCheckTypeFromText(u"0"), 0);
  EXPECT_DOUBLE_EQ(LastCheckFromText(u"", now, fs), now - 31);
  EXPECT_DOUBLE_EQ(LastCheckFromText(u"not a date", now, fs), now - 31);
  const TDateTime then = EncodeDateTime(2024, 3, 10, 8, 0, 0, 0);
  // 1/86400 of a day is one second: the round trip through text only has to hold to the second.
  EXPECT_NEAR(LastCheckFromText(DateTimeToStr(then, fs), now, fs), then, 1.0 / 86400);
  // Written under one format, read under another that cannot parse it.
  const String english = DateTimeToStr(EncodeDateTime(2024, 3, 31, 8, 0, 0, 0), TFormatSettings::English());
  EXPECT_DOUBLE_EQ(LastCheckFromText(english, now, fs), now - 31) << Utf8Text(english);
  // No settings at all: the first start makes no check; once the user turns
  // the monthly check on, the next start does.
  EXPECT_FALSE(AutoCheckDue(AutoCheckTypeFromText(u""), LastCheckFromText(u"", now, fs), now));
  // Type 3 with the default last check of now - 31: 31 days exceeds the monthly bound, so the
  // check is due.
  EXPECT_TRUE(AutoCheckDue(AutoCheckTypeFromText(u"3"), LastCheckFromText(u"", now, fs), now));
}

// SplitHttpUrl fills Host, Port (80 when absent) and Target, which is the path plus query with the
// fragment dropped and "/" supplied when the path is missing. Only http is accepted. An empty
// host, a port of 0, 65536 or with letters, user info, spaces and a non-ASCII host are all
// refused.
TEST(MajWebDecision, SplitsHttpAddresses) {
  THttpUrlParts p;
  ASSERT_TRUE(SplitHttpUrl(u"http://127.0.0.1:8080/v.php?soft=quorvel#top", p));
  EXPECT_EQ(p.Host, "127.0.0.1");
  EXPECT_EQ(p.Port, 8080);
  EXPECT_EQ(p.Target, "/v.php?soft=quorvel");
  ASSERT_TRUE(SplitHttpUrl(u"HTTP://host?x=1", p));
  EXPECT_EQ(p.Port, 80);
  EXPECT_EQ(p.Target, "/?x=1");
  for (const char16_t* bad : {u"https://host/", u"http://", u"http://:80/", u"http://h:0/", u"http://h:65536/",
                              u"http://h:8a/", u"http://user@h/", u"http://h/a b", u"http://h\u00E9/"})
    EXPECT_FALSE(SplitHttpUrl(bad, p)) << Utf8Text(bad);
}

// ---------------------------------------------------------------- HTTP clients

// The sockets client passes the cases every client passes; the system's own
// client (rtl/InternetGet) is tested with rtl.
INSTANTIATE_TEST_SUITE_P(Clients, HttpGetTest, ::testing::Values(ClientKind{"Sockets", &NewSocketHttpGet}),
                         [](const ::testing::TestParamInfo<ClientKind>& i) { return std::string(i.param.Name); });

// ---------------------------------------------------------------- the whole check

struct BoxCall {
  std::string Text;
  std::string Caption;
  TMajWebBox Kind;
};

// A fake host that records every call. MajWebMsg gives real templates for two keys and "[Key]" for
// the rest, so the tests can see which message key a box used.
class RecordingHost : public IMajWebHost {
public:
  // Each request of a check appends false and then true, so the vector's length shows how many
  // requests ran.
  void MajWebEnable(bool Enabled) override { Enables.push_back(Enabled); }
  String MajWebMsg(const String& Key) override {
    if (Key == u"NewVersion") return u"Version %s is out. Download it?";
    if (Key == u"MajWebRedirection") return u"Not followed: %s";
    return u"[" + Key + u"]";
  }
  // The box's return value is the user's answer; AnswerYes decides whether the check goes on to
  // open the download address.
  bool MajWebBox(const String& Text, const String& Caption, TMajWebBox Kind) override {
    Boxes.push_back({Utf8Text(Text), Utf8Text(Caption), Kind});
    return AnswerYes;
  }
  void MajWebOpen(const String& Url) override { Opened.push_back(Utf8Text(Url)); }
  // With Defer set, the work (the box and what its answer does) is stored for the test to run
  // later; otherwise it runs at once.
  void MajWebPlusTard(std::function<void()> Work) override {
    if (Defer)
      Deferred.push_back(std::move(Work));
    else
      Work();
  }

  bool AnswerYes = true;
  // The host cannot show a box now: the check's boxes wait in Deferred.
  bool Defer = false;
  std::vector<std::function<void()>> Deferred;
  std::vector<bool> Enables;
  std::vector<BoxCall> Boxes;
  std::vector<std::string> Opened;
};

// Completions are posted to Dispatcher and run only when the test pumps it. Clock returns
// FixedNow, so a check that counts as done sets LastCheck exactly to FixedNow, while a check that
// does not leaves it at LastBefore.
class MajWebCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The dispatcher is installed before the check is built, and it is removed in TearDown only
    // after the check is destroyed.
    SetMainDispatcher(&Dispatcher);
    Check = std::make_unique<TMajWebCheck>(&Host, u"0.5.0.15");
    Check->Clock = [this] { return FixedNow; };
    Check->SetLastCheck(LastBefore);
  }
  void TearDown() override {
    Check.reset();  // waits for a worker still winding down
    SetMainDispatcher(nullptr);
  }

  // Runs the dispatcher until the check (with its redirections) is over and
  // its last worker gone.
  bool RunCheck(bool Manual, UInt64 LimitMs = 30000) {
    // A null sender starts an automatic check, and &Sender starts a manual one.
    Check->aMajWebExecute(Manual ? &Sender : nullptr);
    const UInt64 until = Tick() + LimitMs;
    while ((Check->Busy() || !Check->WorkerGone()) && Tick() < until) Dispatcher.WaitAndProcess(20);
    // The loop also waits for WorkerGone, so no worker thread outlives the case. The result is
    // false only when the limit passed while the check was still busy.
    return !Check->Busy();
  }
  // True once the server has received at least one request.
  bool Served(const THttpTestServer& S) { return !S.Targets().empty(); }

  TQueueDispatcher Dispatcher;
  RecordingHost Host;
  TObject Sender;
  std::unique_ptr<TMajWebCheck> Check;
  const TDateTime FixedNow = EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
  const TDateTime LastBefore = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
};

// The script sends the same status and body whatever the target; both are captured by value so the
// script outlives this call.
THttpTestServer::Script Serve(int Status, std::string Body) {
  return [Status, Body](TTCPBlockSocket& c, const std::string&, const THttpTestServer&) {
    c.SendString(THttpTestServer::Reply(Status, Body));
  };
}

TEST_F(MajWebCheckTest, ANewerVersionIsOfferedAndOpened) {
  THttpTestServer server(Serve(200, "0.5.0.16\r\n"));
  Check->SetUrlUpdate(server.Url("/versions.php?soft=quorvel"));
  ASSERT_TRUE(RunCheck(true));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbAskYesNo);
  EXPECT_EQ(Host.Boxes[0].Caption, "Information");
  EXPECT_EQ(Host.Boxes[0].Text, "Version 0.5.0.16 is out. Download it?");
  ASSERT_EQ(Host.Opened.size(), 1u);
  // Yes opens MajWebDownloadUrl, not the address the version came from.
  EXPECT_EQ(Host.Opened[0], Utf8Text(MajWebDownloadUrl));
  // Exactly one request ran: interaction is disabled during it and enabled again afterwards.
  EXPECT_EQ(Host.Enables, (std::vector<bool>{false, true}));
  EXPECT_DOUBLE_EQ(Check->LastCheck(), FixedNow);

  // The same offer again, automatic this time, answered No; Boxes is not cleared, hence the count
  // of 2 below.
  Host.AnswerYes = false;
  Host.Opened.clear();
  ASSERT_TRUE(RunCheck(false));
  EXPECT_EQ(Host.Boxes.size(), 2u) << "offered at an automatic check too";
  EXPECT_TRUE(Host.Opened.empty()) << "No opens nothing";
}

// A host that cannot open a box now (the main window waiting for a stop)
// gets the check's boxes later, each with what its Yes does; nothing is
// shown or opened before.
TEST_F(MajWebCheckTest, ABoxTheHostCannotShowNowComesLaterWithItsAnswer) {
  Host.Defer = true;
  {
    THttpTestServer server(Serve(200, "0.5.0.16\r\n"));
    Check->SetUrlUpdate(server.Url("/v"));
    // An automatic check against a newer version; its box is deferred, not shown.
    ASSERT_TRUE(RunCheck(false));
  }
  {
    THttpTestServer server(Serve(500, "down"));
    Check->SetUrlUpdate(server.Url("/w"));
    // A manual check that fails with HTTP 500; its error box is deferred too.
    ASSERT_TRUE(RunCheck(true));
  }
  EXPECT_TRUE(Host.Boxes.empty());
  EXPECT_TRUE(Host.Opened.empty());
  ASSERT_EQ(Host.Deferred.size(), 2u);
  // The deferred work runs after both servers are gone, so showing a box and acting on its answer
  // need no connection.
  for (const std::function<void()>& boite : Host.Deferred) boite();
  ASSERT_EQ(Host.Boxes.size(), 2u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbAskYesNo);
  EXPECT_EQ(Host.Boxes[0].Text, "Version 0.5.0.16 is out. Download it?");
  EXPECT_EQ(Host.Boxes[1].Kind, mwbError);
  // The open happens only when the deferred Yes is given.
  EXPECT_EQ(Host.Opened, std::vector<std::string>{Utf8Text(MajWebDownloadUrl)});
}

struct JudgeCase {
  const char* Reply;
  bool Manual;
  bool NoNewBox;
};

TEST_F(MajWebCheckTest, NothingNewerTellsOnlyAManualCheck) {
  const JudgeCase cases[] = {
      {"0.5.0.15", true, true}, {"0.5.0.15", false, false},
      {"0.5.0.9", true, true},  // newer as text, older as a version
      {"0.4.99", false, false}, {"Quorvel=0.5.0.2\r\nOther=9.9", true, true},
  };
  for (const JudgeCase& c : cases) {
    THttpTestServer server(Serve(200, c.Reply));
    Check->SetUrlUpdate(server.Url("/v"));
    // Reset for each case, so the check at the end proves that this case moved LastCheck.
    Check->SetLastCheck(LastBefore);
    Host.Boxes.clear();
    ASSERT_TRUE(RunCheck(c.Manual)) << c.Reply;
    ASSERT_EQ(Host.Boxes.size(), c.NoNewBox ? 1u : 0u) << c.Reply;
    if (c.NoNewBox) {
      EXPECT_EQ(Host.Boxes[0].Text, "[NoNewVersion]");
      EXPECT_EQ(Host.Boxes[0].Kind, mwbInformation);
    }
    EXPECT_DOUBLE_EQ(Check->LastCheck(), FixedNow) << c.Reply;
    EXPECT_TRUE(Host.Opened.empty());
  }
}

// A non-200 status, or a body with no version, gives one error box: "[NetError]", a blank line,
// then the detail. Even an automatic check shows it, and LastCheck stays at LastBefore.
TEST_F(MajWebCheckTest, FailedOrInvalidRepliesShowAnErrorAndKeepLastCheck) {
  std::string longGarbage;
  while (longGarbage.size() < 5000) longGarbage += "# padding line\r\n";
  const struct {
    int Status;
    std::string Body;
    const char* Detail;
  } cases[] = {
      {404, "Quorvel=9.9.9.9", "HTTP 404"},  // an error page's text does not count
      {500, "0.9", "HTTP 500"},
      {200, "<html>\n<body>Maintenance</body>\n</html>", "[MajWebSansVersion]"},
      {200, "hello", "[MajWebSansVersion]"},  // sorts after "0.5.0.15" as text
      {200, "Quorvel=", "[MajWebSansVersion]"},
      {200, longGarbage + "Quorvel=0.9", "[MajWebSansVersion]"},  // the key lies beyond the cap
  };
  for (const auto& c : cases) {
    THttpTestServer server(Serve(c.Status, c.Body));
    Check->SetUrlUpdate(server.Url("/v"));
    Host.Boxes.clear();
    ASSERT_TRUE(RunCheck(false)) << c.Detail;
    ASSERT_EQ(Host.Boxes.size(), 1u) << c.Detail;
    EXPECT_EQ(Host.Boxes[0].Kind, mwbError);
    EXPECT_EQ(Host.Boxes[0].Caption, "Erreur");
    // The messages come from the host's table, in the user's language.
    EXPECT_EQ(Host.Boxes[0].Text, std::string("[NetError]\r\n\r\n") + c.Detail);
    EXPECT_DOUBLE_EQ(Check->LastCheck(), LastBefore) << c.Detail;
  }
  EXPECT_TRUE(Host.Opened.empty());

  // Nobody listening.
  Host.Boxes.clear();
  // FreeLoopbackPort gives a port with no listener, so the connection is refused.
  Check->SetUrlUpdate(u"http://127.0.0.1:" + UTF8ToUTF16(std::to_string(httptest::FreeLoopbackPort())) + u"/v");
  ASSERT_TRUE(RunCheck(false));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbError);
  // Why, below: the system's text and its code (the system's own client on
  // Windows, ours elsewhere).
#ifdef _WIN32
  EXPECT_TRUE(
      std::regex_match(Host.Boxes[0].Text, std::regex("\\[NetError\\]\r\n\r\n[^\r\n]+ \\(WinInet error 12[0-9]{3}\\)")))
      << Host.Boxes[0].Text;
#else
  // 10061 is the Winsock number for a refused connection; the sockets client reports it on every
  // platform.
  EXPECT_EQ(Host.Boxes[0].Text, "[NetError]\r\n\r\nConnection refused (10061)");
#endif
  EXPECT_DOUBLE_EQ(Check->LastCheck(), LastBefore);
}

// The key sits in the first line of a 6000-byte body, so the part kept by the cap still holds it.
TEST_F(MajWebCheckTest, ALongReplyIsReadUpToTheCap) {
  std::string body = "Quorvel=0.5.0.16\r\n";
  while (body.size() < 6000) body += "Comment=" + std::string(60, 'x') + "\r\n";
  THttpTestServer server(Serve(200, body));
  Check->SetUrlUpdate(server.Url("/v"));
  ASSERT_TRUE(RunCheck(true));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbAskYesNo);
}

// An empty 200 reply is neither a result nor an error: no box even on a manual check, and
// LastCheck is kept, yet interaction is still disabled and enabled again.
TEST_F(MajWebCheckTest, AnEmptyReplyShowsNothing) {
  THttpTestServer server(Serve(200, ""));
  Check->SetUrlUpdate(server.Url("/v"));
  ASSERT_TRUE(RunCheck(true));
  EXPECT_TRUE(Served(server));
  EXPECT_TRUE(Host.Boxes.empty());
  EXPECT_DOUBLE_EQ(Check->LastCheck(), LastBefore);
  EXPECT_EQ(Host.Enables, (std::vector<bool>{false, true}));
}

// The first reply's URL is expanded, stored as UrlUpdate and fetched as a manual check. That is
// why an automatic start ends in a NoNewVersion box, with two disable/enable pairs and LastCheck
// set.
TEST_F(MajWebCheckTest, FollowsARedirectionAsAManualCheck) {
  THttpTestServer next(Serve(200, "0.5.0.15"));
  const std::string target = "/_soft_/versions.php?soft=_soft_";
  THttpTestServer first(Serve(200, "Quorvel=0.5.0.1\r\nURL=" + Utf8Text(next.Url(target))));
  Check->SetUrlUpdate(first.Url("/versions.php?soft=quorvel"));
  ASSERT_TRUE(RunCheck(false));  // automatic
  EXPECT_EQ(Utf8Text(Check->UrlUpdate()), Utf8Text(next.Url("/quorvel/versions.php?soft=quorvel")));
  ASSERT_EQ(next.Targets().size(), 1u);
  EXPECT_EQ(next.Targets()[0], "/quorvel/versions.php?soft=quorvel");
  ASSERT_EQ(Host.Boxes.size(), 1u) << "the redirected check is a manual one";
  EXPECT_EQ(Host.Boxes[0].Text, "[NoNewVersion]");
  EXPECT_EQ(Host.Enables, (std::vector<bool>{false, true, false, true}));
  EXPECT_DOUBLE_EQ(Check->LastCheck(), FixedNow);
}

TEST_F(MajWebCheckTest, ARedirectionToTheSameAddressIsJudgedAsItStands) {
  THttpTestServer server([](TTCPBlockSocket& c, const std::string&, const THttpTestServer& s) {
    c.SendString(THttpTestServer::Reply(200, "Quorvel=0.5.0.16\r\nURL=" + Utf8Text(s.Url("/v?soft=_soft_"))));
  });
  Check->SetUrlUpdate(server.Url("/v?soft=quorvel"));
  ASSERT_TRUE(RunCheck(true));
  EXPECT_EQ(server.Targets().size(), 1u);
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbAskYesNo);
}

// Loop: a names b and b names a. The address already asked is not followed, the error names it,
// and UrlUpdate keeps b, the last address followed.
TEST_F(MajWebCheckTest, RedirectionsAreBounded) {
  // Two pages that name each other: each is asked once.
  std::string urlA, urlB;
  THttpTestServer a([&](TTCPBlockSocket& c, const std::string&, const THttpTestServer&) {
    c.SendString(THttpTestServer::Reply(200, "URL=" + urlB));
  });
  THttpTestServer b([&](TTCPBlockSocket& c, const std::string&, const THttpTestServer&) {
    c.SendString(THttpTestServer::Reply(200, "URL=" + urlA));
  });
  urlA = Utf8Text(a.Url("/a"));
  urlB = Utf8Text(b.Url("/b"));
  Check->SetUrlUpdate(a.Url("/a"));
  ASSERT_TRUE(RunCheck(true));
  EXPECT_EQ(a.Targets().size(), 1u);
  EXPECT_EQ(b.Targets().size(), 1u);
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbError);
  EXPECT_EQ(Host.Boxes[0].Text, "[NetError]\r\n\r\nNot followed: " + urlA);
  EXPECT_EQ(Utf8Text(Check->UrlUpdate()), urlB);

  // Ever new addresses: followed MajWebMaxRedirections times.
  THttpTestServer chain([](TTCPBlockSocket& c, const std::string& target, const THttpTestServer& s) {
    // Target "/n" answers with "/n+1", so every redirection names a new address and only the bound
    // stops the chain.
    const int n = std::stoi(target.substr(1));
    c.SendString(THttpTestServer::Reply(200, "URL=" + Utf8Text(s.Url("/" + std::to_string(n + 1)))));
  });
  Check->SetUrlUpdate(chain.Url("/0"));
  Host.Boxes.clear();
  ASSERT_TRUE(RunCheck(true));
  // One first request plus one per allowed redirection.
  EXPECT_EQ(chain.Targets().size(), static_cast<std::size_t>(MajWebMaxRedirections + 1));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbError);

  // Addresses that are not web pages are not followed.
  THttpTestServer odd(Serve(200, "Quorvel=0.5.0.15\r\nURL=file:///etc/_soft_"));
  Check->SetUrlUpdate(odd.Url("/v"));
  Host.Boxes.clear();
  ASSERT_TRUE(RunCheck(true));
  EXPECT_EQ(Utf8Text(Check->UrlUpdate()), Utf8Text(odd.Url("/v")));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Text, "[NoNewVersion]");
}

// The server holds the request for 60 s. Abandon is given 20000 ms, and the worker must be gone in
// under 15 s, with no box posted afterwards.
TEST_F(MajWebCheckTest, AnAbandonedCheckEndsSoonAndSaysNothing) {
  THttpTestServer silent([](TTCPBlockSocket&, const std::string&, const THttpTestServer& s) { s.Pause(60000); });
  THttpTimeouts t;
  t.ReceiveMs = UnderWine() ? 3000 : 60000;
  t.TotalMs = 60000;
  Check->SetTimeouts(t);
  Check->SetUrlUpdate(silent.Url("/v"));
  Check->aMajWebExecute(&Sender);
  ASSERT_TRUE(Check->Busy());
  // Ignored while a check runs: the single target recorded at the end shows no second request was
  // made.
  Check->aMajWebExecute(&Sender);  // ignored while one runs
  const UInt64 until = Tick() + 10000;
  while (!Served(silent) && Tick() < until) Dispatcher.WaitAndProcess(20);
  ASSERT_TRUE(Served(silent));
  const UInt64 start = Tick();
  Check->Abandon(20000);
  EXPECT_TRUE(Check->WorkerGone());
  EXPECT_LT(Tick() - start, 15000u) << "far below the 60 s time-outs";
  EXPECT_FALSE(Check->Busy());
  // A few pumps give any late completion the chance to post a box; none may appear.
  for (int i = 0; i < 5; ++i) Dispatcher.WaitAndProcess(20);
  EXPECT_TRUE(Host.Boxes.empty());
  EXPECT_EQ(silent.Targets().size(), 1u);
}

// With 800 ms to receive and 2000 ms in all, the silent server must end in an error box well
// within RunCheck's 30 s limit.
TEST_F(MajWebCheckTest, ASilentServerEndsInAnErrorWithinTheTimeouts) {
  THttpTestServer silent([](TTCPBlockSocket&, const std::string&, const THttpTestServer& s) { s.Pause(60000); });
  THttpTimeouts t;
  t.ReceiveMs = 800;
  t.TotalMs = 2000;
  Check->SetTimeouts(t);
  Check->SetUrlUpdate(silent.Url("/v"));
  ASSERT_TRUE(RunCheck(true, 30000));
  ASSERT_EQ(Host.Boxes.size(), 1u);
  EXPECT_EQ(Host.Boxes[0].Kind, mwbError);
}

TEST_F(MajWebCheckTest, StartupCheckFollowsThePeriod) {
  THttpTestServer server(Serve(200, "0.5.0.15"));
  Check->SetUrlUpdate(server.Url("/v"));
  Check->SetAutoCheckType(2);
  Check->SetLastCheck(FixedNow - 6);
  EXPECT_FALSE(Check->StartupCheck(FixedNow));
  Check->SetLastCheck(FixedNow - 8);
  ASSERT_TRUE(Check->StartupCheck(FixedNow));
  const UInt64 until = Tick() + 30000;
  while ((Check->Busy() || !Check->WorkerGone()) && Tick() < until) Dispatcher.WaitAndProcess(20);
  EXPECT_EQ(server.Targets().size(), 1u);
  EXPECT_TRUE(Host.Boxes.empty()) << "automatic, nothing newer";
  EXPECT_DOUBLE_EQ(Check->LastCheck(), FixedNow);
}

}  // namespace
