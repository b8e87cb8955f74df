// The system proxy: the server part of the environment's proxy address, credentials and scheme dropped.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/os/system_proxy.h"
#include "tests/support/env_guard.h"

namespace mv::platform {
namespace {

using mv::testing::EnvGuard;

TEST(SystemProxy, ServerPartOfAnAddress) {
  struct Case {
    const char* address;
    const char* server;
  } const cases[] = {
      {"proxy:8080", "proxy:8080"},
      {"http://user:pw@proxy:3128/", "proxy:3128"},
      {"  http://proxy.schule.example:3128  ", "proxy.schule.example:3128"},
      {"https://proxy:443/pfad?x=1", "proxy:443"},
      {"user:p@ss@proxy:8080", "proxy:8080"},
      {"http://[::1]:3128/", "[::1]:3128"},
      {"proxy", "proxy"},
      {"http://", ""},
      {"http://user:pw@/", ""},
      {":8080", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(proxyServerPart(c.address), c.server) << c.address;
}

TEST(SystemProxy, ReadsTheLowerCaseVariableFirstAndTreatsBlankAsUnset) {
  {
    EnvGuard lower("http_proxy", std::nullopt), upper("HTTP_PROXY", std::nullopt);
    EXPECT_EQ(systemProxy(), "");
  }
  {
    EnvGuard lower("http_proxy", "http://user:geheim@proxy:3128/"), upper("HTTP_PROXY", "andere:1");
    EXPECT_EQ(systemProxy(), "proxy:3128");
  }
  {
    EnvGuard lower("http_proxy", " "), upper("HTTP_PROXY", "proxy:8080");
    EXPECT_EQ(systemProxy(), "proxy:8080");
  }
}

}  // namespace
}  // namespace mv::platform
