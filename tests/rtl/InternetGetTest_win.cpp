// The system's HTTP client: the cases every client passes, and the options
// of the drawing layer's picture download (an agent name, a body read only
// when wanted) against the scripted server on loopback.
#include "rtl/InternetGet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixture/HttpGetCases.h"
#include "tests/fixture/HttpTestServer.h"

using httptest::ClientKind;
using httptest::HttpGetTest;
using httptest::THttpTestServer;

namespace {

std::unique_ptr<THttpGet> SystemClient(const THttpTimeouts& Timeouts) { return NewInternetGet(Timeouts); }

INSTANTIATE_TEST_SUITE_P(Clients, HttpGetTest, ::testing::Values(ClientKind{"WinInet", &SystemClient}),
                         [](const ::testing::TestParamInfo<ClientKind>& i) { return std::string(i.param.Name); });

THttpTestServer::Script Serve(const std::string& ContentType, const std::string& Body) {
  return [ContentType, Body](TTCPBlockSocket& Conn, const std::string&, const THttpTestServer&) {
    Conn.SendString("HTTP/1.1 200 OK\r\nContent-Type: " + ContentType +
                    "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
  };
}

TEST(InternetGet, TheAgentNameIsSentWithTheRequest) {
  THttpTestServer Server(Serve("text/plain", "x"));
  ASSERT_TRUE(Server.Ok());
  TInternetGetOptions Options;
  Options.Agent = u"Quorvel picture test";
  const THttpReply Reply = NewInternetGet(THttpTimeouts(), Options)->Get(Server.Url("/a.png"), 100);
  ASSERT_TRUE(Reply.Done) << UTF16ToUTF8(Reply.ErrorText);
  ASSERT_EQ(Server.Heads().size(), 1u);
  EXPECT_NE(Server.Heads()[0].find("\r\nUser-Agent: Quorvel picture test\r\n"), std::string::npos) << Server.Heads()[0];
}

// The body is read only when the status and the content type are wanted;
// otherwise the reply is done with an empty body and its status.
TEST(InternetGet, WantBodySeesTheStatusAndTheContentTypeAndDecidesOnTheBody) {
  struct TCase {
    const char* ContentType;
    bool Wanted;
  };
  for (const TCase& C : {TCase{"image/png", true}, TCase{"text/html; charset=utf-8", false}}) {
    SCOPED_TRACE(C.ContentType);
    THttpTestServer Server(Serve(C.ContentType, "0123456789"));
    std::vector<std::pair<Integer, String>> Asked;
    TInternetGetOptions Options;
    Options.WantBody = [&](Integer StatusCode, const String& ContentType) {
      Asked.emplace_back(StatusCode, ContentType);
      return C.Wanted;
    };
    const THttpReply Reply = NewInternetGet(THttpTimeouts(), Options)->Get(Server.Url("/p"), 100);
    ASSERT_TRUE(Reply.Done) << UTF16ToUTF8(Reply.ErrorText);
    EXPECT_EQ(Reply.StatusCode, 200);
    EXPECT_EQ(Reply.Body, C.Wanted ? "0123456789" : "");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].first, 200);
    EXPECT_EQ(UTF16ToUTF8(Asked[0].second), C.ContentType);
  }
}

}  // namespace
