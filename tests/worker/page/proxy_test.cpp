// Proxies in the page layer: what the environment names, which hosts go
// straight, and real pages through the logging proxy of tools/, plain and
// tunnelled, with credentials, past a proxy that is down or refuses, and
// under the rule that a public page cannot lead into the own network.
#include "worker/page/proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "local_site.h"
#include "tools/logging_proxy/logging_proxy.h"
#include "worker/page/http_fetch.h"

namespace pitrel {
namespace {

using logging_proxy::LoggingProxy;
using logging_proxy::ProxyOptions;
using testing::LocalSite;

const bool kTestCaTrusted = ::setenv("SSL_CERT_FILE", testing::kTestCaFile.c_str(), 1) == 0;

TEST(NoProxy, NamesHostsBySuffixAddressRangeAndPort) {
  const struct {
    const char* list;
    const char* host;
    int port;
    bool direct;
  } cases[] = {
      {"*", "anything.example", 80, true},
      {"example.com", "example.com", 80, true},
      {"example.com", "www.Example.COM", 443, true},
      {".example.com", "example.com", 80, true},
      {"example.com", "badexample.com", 80, false},
      {"example.com", "example.com.cn", 80, false},
      {"a.test, b.test  c.test", "x.c.test", 80, true},
      {"example.com:8080", "example.com", 8080, true},
      {"example.com:8080", "example.com", 80, false},
      {"127.0.0.1", "127.0.0.1", 9, true},
      {"127.0.0.1", "127.0.0.2", 9, false},
      {"localhost", "127.0.0.1", 9, false},
      {"10.0.0.0/8", "10.9.8.7", 80, true},
      {"10.0.0.0/8", "11.0.0.1", 80, false},
      {"10.0.0.0/8", "ten.example", 80, false},
      {"::1", "::1", 80, true},
      {"[::1]:8443", "::1", 8443, true},
      {"fd00::/8", "fd12::3", 80, true},
      {"", "example.com", 80, false},
      {",,", "example.com", 80, false},
  };
  for (const auto& each : cases)
    EXPECT_EQ(BypassesProxy(each.list, each.host, each.port), each.direct)
        << "'" << each.list << "' " << each.host << ":" << each.port;
}

TEST(ProxySettings, ComeFromTheEnvironmentLowerCaseFirst) {
  ::setenv("HTTP_PROXY", "http://upper:1", 1);
  ::setenv("http_proxy", "http://lower:2", 1);
  ::unsetenv("https_proxy");
  ::setenv("HTTPS_PROXY", "upper-secure:3", 1);
  ::setenv("NO_PROXY", "intranet.test", 1);
  ::unsetenv("no_proxy");
  const ProxySettings settings = ProxiesFromEnvironment();
  for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "NO_PROXY"}) ::unsetenv(name);
  EXPECT_EQ(settings.http, "http://lower:2");
  EXPECT_EQ(settings.https, "upper-secure:3");
  EXPECT_EQ(settings.no_proxy, "intranet.test");
}

TEST(ProxySettings, AProxyAddressGivesServerPortAndBasicCredentials) {
  const WebTarget page = *SplitWebUrl("http://site.example/x");
  const WebTarget secure = *SplitWebUrl("https://site.example/x");
  std::optional<Proxy> proxy;
  FetchError error;
  ASSERT_TRUE(ChooseProxy({"http://user:p%40ss@proxy.test:3128/", "", ""}, page, &proxy, &error));
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->authority.host, "proxy.test");
  EXPECT_EQ(proxy->authority.port, 3128);
  EXPECT_EQ(proxy->credentials, "Basic dXNlcjpwQHNz");  // user:p@ss
  ASSERT_TRUE(ChooseProxy({"ab:c@proxy.test", "", ""}, page, &proxy, &error));
  EXPECT_EQ(proxy->credentials, "Basic YWI6Yw==");
  ASSERT_TRUE(ChooseProxy({"", "proxy.test", ""}, secure, &proxy, &error));
  EXPECT_EQ(proxy->authority.port, 80);
  EXPECT_TRUE(proxy->credentials.empty());
  ASSERT_TRUE(ChooseProxy({"", "proxy.test", ""}, page, &proxy, &error));
  EXPECT_FALSE(proxy) << "no proxy for http pages";
  for (const char* unusable : {"socks5://proxy.test:1080", "https://proxy.test", "http://proxy.test:99999"}) {
    EXPECT_FALSE(ChooseProxy({unusable, "", ""}, page, &proxy, &error)) << unusable;
    EXPECT_EQ(error.kind, FetchFailure::kBadAddress);
  }
}

class ThroughAProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kTestCaTrusted);
    for (LocalSite* site : {&plain_, &secure_}) {
      site->server().Get("/page", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        seen_authorization_ += request.get_header_value("Proxy-Authorization");
        response.set_content("<p>the page</p>", "text/html");
      });
      site->server().Get("/inside", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<p>inside</p>", "text/html");
      });
      site->Start();
    }
    plain_.server().Get("/start", [this](const httplib::Request&, httplib::Response& response) {
      response.set_redirect(plain_.Url("/inside"), 302);
    });
  }

  std::unique_ptr<LoggingProxy> StartProxy(ProxyOptions options = {}) {
    auto proxy = std::make_unique<LoggingProxy>(std::move(options));
    EXPECT_TRUE(proxy->Start());
    return proxy;
  }

  LocalSite plain_;
  LocalSite secure_{"marketplace"};
  std::mutex mutex_;
  std::string seen_authorization_;
};

TEST_F(ThroughAProxy, PlainPagesGoWholeWithCredentialsThatTheSiteNeverSees) {
  ProxyOptions options;
  options.required_authorization = "Basic dXNlcjpwQHNz";
  const auto proxy = StartProxy(options);
  const std::string with_user = "http://user:p%40ss@127.0.0.1:" + std::to_string(proxy->port());
  const FetchResult page = FetchHttp(plain_.Url("/page"), {}, {with_user, "", ""});
  EXPECT_EQ(page.body, "<p>the page</p>") << page.error;
  EXPECT_EQ(proxy->Log(), std::vector<std::string>{"GET " + plain_.Url("/page") + " auth -> 200"});
  EXPECT_EQ(seen_authorization_, "");

  const FetchResult refused = FetchHttp(plain_.Url("/page"), {}, {proxy->Url(), "", ""});
  EXPECT_FALSE(refused.received);
  EXPECT_EQ(refused.failure, FetchFailure::kProxy);
  EXPECT_EQ(refused.error, "proxy refused the request: HTTP 407");
}

TEST_F(ThroughAProxy, SecurePagesGoThroughATunnelTheProxyCannotRead) {
  const auto proxy = StartProxy();
  const FetchResult page = FetchHttp(secure_.Url("/page"), {}, {"", proxy->Url(), ""});
  EXPECT_EQ(page.body, "<p>the page</p>") << page.error;
  EXPECT_EQ(proxy->Log(), std::vector<std::string>{"CONNECT 127.0.0.1:" + std::to_string(secure_.port()) + " -> 200"});
}

TEST_F(ThroughAProxy, HostsOnTheNoProxyListGoStraight) {
  const auto proxy = StartProxy();
  const ProxySettings settings{proxy->Url(), proxy->Url(), "localhost, 127.0.0.1"};
  EXPECT_EQ(FetchHttp(plain_.Url("/page"), {}, settings).body, "<p>the page</p>");
  EXPECT_EQ(FetchHttp(secure_.Url("/page"), {}, settings).body, "<p>the page</p>");
  EXPECT_TRUE(proxy->Log().empty());
}

TEST_F(ThroughAProxy, AProxyThatIsDownOrRefusesFailsThePageForNow) {
  std::string dead;
  {
    const auto gone = StartProxy();
    dead = gone->Url();
  }
  for (const std::string& url : {plain_.Url("/page"), secure_.Url("/page")}) {
    const FetchResult result = FetchHttp(url, {}, {dead, dead, ""});
    EXPECT_FALSE(result.received) << url;
    EXPECT_EQ(result.failure, FetchFailure::kProxy) << url;
    EXPECT_TRUE(result.error.starts_with("proxy refused or unreachable: ")) << result.error;
  }
  ProxyOptions refusing;
  refusing.refuse_tunnels = true;
  const auto proxy = StartProxy(refusing);
  const FetchResult tunnel = FetchHttp(secure_.Url("/page"), {}, {"", proxy->Url(), ""});
  EXPECT_EQ(tunnel.failure, FetchFailure::kProxy);
  EXPECT_EQ(tunnel.error, "proxy refused the tunnel to 127.0.0.1:" + std::to_string(secure_.port()) + ": HTTP 403");
}

TEST_F(ThroughAProxy, APublicNameCannotRedirectIntoTheOwnNetwork) {
  ProxyOptions options;
  options.routes["www.example.com:80"] = "127.0.0.1:" + std::to_string(plain_.port());
  const auto proxy = StartProxy(options);
  const ProxySettings settings{proxy->Url(), "", ""};
  const FetchResult refused = FetchHttp("http://www.example.com/start", {}, settings);
  EXPECT_FALSE(refused.received);
  EXPECT_EQ(refused.failure, FetchFailure::kRefusedRedirect) << refused.error;
  EXPECT_EQ(proxy->Log().size(), 1u) << "the page inside is never asked for";

  const FetchResult followed = FetchHttp(plain_.Url("/start"), {}, settings);
  EXPECT_EQ(followed.body, "<p>inside</p>") << followed.error;
}

}  // namespace
}  // namespace pitrel
