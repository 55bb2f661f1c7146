#include "engine/ServiceConfig.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace veltrap {
namespace {

Result<ServiceConfig> ParseText(const std::string& text) {
    return ServiceConfig::Parse(text, "veltrap.ini");
}

TEST(ServiceConfigTest, DefaultsWhenNothingIsSet) {
    const auto result = ParseText("");
    ASSERT_TRUE(result.ok()) << result.reason();
    const auto& s = result->services;
    EXPECT_EQ(s.siteExplorerHost, "siteexplorer.search.yahoo.com");
    EXPECT_EQ(s.siteExplorerNextMarker,
              "http://us.i1.yimg.com/us.yimg.com/i/us/search/gr/ar_next.gif");
    EXPECT_EQ(s.googleHost, "www.google.com");
    EXPECT_EQ(s.yahooHost, "search.yahoo.com");
    EXPECT_EQ(s.yahooNextMarker, s.siteExplorerNextMarker);
    EXPECT_EQ(s.msnHost, "search.msn.com");
    EXPECT_EQ(s.pagerankHost, "");
    const auto& h = result->http;
    EXPECT_EQ(h.connectTo, "");
    EXPECT_GT(h.connectTimeoutS, 0);
    EXPECT_GT(h.stallTimeoutS, 0);
    EXPECT_GE(h.fetchTimeoutS, h.stallTimeoutS);
    EXPECT_GT(h.maxBodyBytes, 0);
    EXPECT_EQ(h.cacheBytes, 256 * 1024 * 1024);
}

TEST(ServiceConfigTest, EveryKeyIsRead) {
    const auto result = ParseText(
        "; comments and blank lines are fine\n"
        "\n"
        "[services]\n"
        "site_explorer_host = se.test:8080\n"
        "site_explorer_next_marker = http://img.test/i/us/search/gr/ar_next.gif\n"
        "google_host = g.test\n"
        "yahoo_host = y.test\n"
        "yahoo_next_marker = http://img.test/y/i/us/search/gr/ar_next.gif\n"
        "msn_host = m.test\n"
        "pagerank_host = 127.0.0.1:9000\n"
        "[http]\n"
        "connect_to = 127.0.0.1:4321\n"
        "connect_timeout_s = 3\n"
        "stall_timeout_s = 4\n"
        "fetch_timeout_s = 5\n"
        "max_body_bytes = 1000\n"
        "cache_bytes = 0\n"
        "max_site_pages = 7\n");
    ASSERT_TRUE(result.ok()) << result.reason();
    const auto& s = result->services;
    EXPECT_EQ(s.siteExplorerHost, "se.test:8080");
    EXPECT_EQ(s.siteExplorerNextMarker, "http://img.test/i/us/search/gr/ar_next.gif");
    EXPECT_EQ(s.googleHost, "g.test");
    EXPECT_EQ(s.yahooHost, "y.test");
    EXPECT_EQ(s.yahooNextMarker, "http://img.test/y/i/us/search/gr/ar_next.gif");
    EXPECT_EQ(s.msnHost, "m.test");
    EXPECT_EQ(s.pagerankHost, "127.0.0.1:9000");
    const auto& h = result->http;
    EXPECT_EQ(h.connectTo, "127.0.0.1:4321");
    EXPECT_EQ(h.connectTimeoutS, 3);
    EXPECT_EQ(h.stallTimeoutS, 4);
    EXPECT_EQ(h.fetchTimeoutS, 5);
    EXPECT_EQ(h.maxBodyBytes, 1000);
    EXPECT_EQ(h.cacheBytes, 0);
    EXPECT_EQ(h.maxSitePages, 7);
}

TEST(ServiceConfigTest, EmptyPagerankHostAndConnectToAreAllowed) {
    const auto result = ParseText("[services]\npagerank_host =\n[http]\nconnect_to =\n");
    ASSERT_TRUE(result.ok()) << result.reason();
    EXPECT_EQ(result->services.pagerankHost, "");
    EXPECT_EQ(result->http.connectTo, "");
}

// An indented line is a key of its own, never more of the value above it.
TEST(ServiceConfigTest, IndentedKeysAreReadAsKeys) {
    const auto result = ParseText(
        "[http]\nuser_agent = Agent/1\n  jobs = 3\n\t[services]\n"
        "\r google_host = g.test\n");
    ASSERT_TRUE(result.ok()) << result.reason();
    EXPECT_EQ(result->http.userAgent, "Agent/1");
    EXPECT_EQ(result->http.jobs, 3);
    EXPECT_EQ(result->services.googleHost, "g.test");
}

// Every refusal names the file, the line and what is wrong with it.
TEST(ServiceConfigTest, BrokenFilesAreRefusedWithFileLineAndKey) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"[services]\ngoogle_host\n", "veltrap.ini:2: malformed line"},
        {"[services]\nbing_host = b.test\n",
         "veltrap.ini:2: unknown key 'bing_host' in [services]"},
        {"[http]\nproxy = x\n", "veltrap.ini:2: key 'proxy' needs nothing, 'system' or a proxy"},
        {"[http]\nproxy = ftp://p.test:21\n", "veltrap.ini:2: key 'proxy' needs"},
        {"[http]\nproxy = http://p.test:0\n", "veltrap.ini:2: key 'proxy' needs"},
        {"[http]\nproxy = http://p.test/path\n", "veltrap.ini:2: key 'proxy' needs"},
        {"[http]\nproxy = http://@p.test\n", "veltrap.ini:2: key 'proxy' needs"},
        {"[http]\nproxy = System\n", "veltrap.ini:2: key 'proxy' needs"},
        {"[proxy]\n", "veltrap.ini:1: unknown section [proxy]"},
        {"[services]\n[extra]\nkey = 1\n", "veltrap.ini:2: unknown section [extra]"},
        {"google_host = g\n", "veltrap.ini:1: key 'google_host' stands outside any section"},
        {"[services\n", "veltrap.ini:1: malformed section header"},
        {"[http]\n\nconnect_timeout_s = ten\n", "veltrap.ini:3: key 'connect_timeout_s' needs"},
        {"[http]\nstall_timeout_s = 0\n", "veltrap.ini:2: key 'stall_timeout_s' needs"},
        {"[http]\nfetch_timeout_s = -5\n", "veltrap.ini:2: key 'fetch_timeout_s' needs"},
        {"[http]\nmax_body_bytes = 12k\n", "veltrap.ini:2: key 'max_body_bytes' needs"},
        {"[http]\ncache_bytes = 99999999999999999999\n", "veltrap.ini:2: key 'cache_bytes' needs"},
        {"[http]\nmax_site_pages = 0\n",
         "veltrap.ini:2: key 'max_site_pages' needs a whole number of pages from 1"},
        {"[http]\nconnect_to = localhost\n", "veltrap.ini:2: key 'connect_to' needs host:port"},
        {"[http]\nconnect_to = 127.0.0.1:70000\n", "veltrap.ini:2: key 'connect_to' needs"},
        {"[services]\ngoogle_host =\n", "veltrap.ini:2: key 'google_host' must not be empty"},
        // One byte order mark is skipped and the same rules hold after it.
        {"\xEF\xBB\xBF[proxy]\n", "veltrap.ini:1: unknown section [proxy]"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[http]\n", "veltrap.ini:1: a second byte order mark"},
        // A key given twice names both lines, however the two are written.
        {"[http]\njobs = 16\n# more\n  jobs: 3\n",
         "veltrap.ini:4: key 'jobs' is given twice in [http], on line 2 and on line 4"},
        {"[http]\njobs = 16\n[services]\n[http]\njobs = 3\n",
         "veltrap.ini:5: key 'jobs' is given twice in [http], on line 2 and on line 5"},
        {std::string("[services]\ngoogle_host = g\0x\n", 29),
         "veltrap.ini:2: the file holds a NUL byte"},
    };
    for (const auto& c : cases) {
        const auto result = ParseText(c.text);
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_TRUE(result.failure().inputAtFault) << c.text;
        EXPECT_EQ(result.reason().rfind(c.expected, 0), 0u)
            << c.text << " gave: " << result.reason();
    }
}

TEST(ServiceConfigTest, ProxyTakesItsThreeFormsAndNeverShowsAPassword) {
    for (const char* value :
         {"", "system", "http://proxy.test:3128", "HTTPS://proxy.test", "socks5h://10.0.0.1:1080/",
          "socks4a://u@p.test:1", "http://user:pa%40ss@[::1]:8080"}) {
        const auto result = ParseText(std::string("[http]\nproxy = ") + value + "\n");
        ASSERT_TRUE(result.ok()) << value << ": " << result.reason();
        EXPECT_EQ(result->http.proxy, value);
    }
    const auto refused = ParseText("[http]\nproxy = http://user:hunter2@p.test:99999\n");
    EXPECT_EQ(refused.reason(),
              "veltrap.ini:2: key 'proxy' needs nothing, 'system' or a proxy "
              "address such as http://host:3128 or socks5h://host:1080, not "
              "'http://user:********@p.test:99999'");
}

TEST(ServiceConfigTest, OnlyTheFirstProblemIsReported) {
    const auto result = ParseText("[http]\nconnect_timeout_s = x\nstall_timeout_s = y\n");
    EXPECT_EQ(result.reason().rfind("veltrap.ini:2:", 0), 0u) << result.reason();
}

TEST(ServiceConfigTest, LoadReadsFilesAndNamesMissingOnes) {
    testing::TempDir dir;
    const std::string path = dir.File("veltrap.ini");
    testing::WriteFileBytes(path, "[services]\nmsn_host = m.test\n");
    const auto good = ServiceConfig::Load(path);
    ASSERT_TRUE(good.ok()) << good.reason();
    EXPECT_EQ(good->services.msnHost, "m.test");

    testing::WriteFileBytes(path, "[services]\nmsn = m.test\n");
    const auto bad = ServiceConfig::Load(path);
    EXPECT_EQ(bad.reason(), path + ":2: unknown key 'msn' in [services]");
    EXPECT_TRUE(bad.failure().inputAtFault);

    const auto missing = ServiceConfig::Load(dir.File("absent.ini"));
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.failure().inputAtFault);
    EXPECT_NE(missing.reason().find("absent.ini"), std::string::npos);
}

// A chosen service is checked before any run: a key it needs must be there,
// from the file or, for the Open PageRank key, from the environment.
TEST(ServiceConfigTest, ChosenServicesAreCheckedBeforeTheRun) {
    using Role = ServiceConfig::Role;
    constexpr const char* kVariable = "VELTRAP_OPENPAGERANK_KEY";
    const char* previous = std::getenv(kVariable);
    const std::optional<std::string> kept =
        previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
    unsetenv(kVariable);

    const ServiceConfig defaults = ParseText("").value();
    EXPECT_EQ(defaults.Chosen(Role::kAuthority), "pagerank-page");
    EXPECT_EQ(defaults.Chosen(Role::kSearch), "html");
    EXPECT_TRUE(defaults.CheckServices().ok());

    const auto keyless = ParseText("[authority]\nprovider = openpagerank\n");
    ASSERT_TRUE(keyless.ok()) << keyless.reason();
    EXPECT_EQ(keyless->Chosen(Role::kAuthority), "openpagerank");
    const Status checked = keyless->CheckServices();
    ASSERT_FALSE(checked.ok());
    EXPECT_TRUE(checked.failure().inputAtFault);
    const std::string& problem = checked.reason();
    EXPECT_NE(problem.find("'openpagerank_key' in [authority]"), std::string::npos) << problem;
    EXPECT_NE(problem.find(kVariable), std::string::npos) << problem;

    setenv(kVariable, "from-environment", 1);
    const auto keyed = ParseText("[authority]\nprovider = openpagerank\nopenpagerank_key = f\n");
    EXPECT_EQ(keyed->settings.Get("authority", "openpagerank_key"), "from-environment");
    EXPECT_TRUE(keyed->CheckServices().ok());
    if (kept) {
        setenv(kVariable, kept->c_str(), 1);
    } else {
        unsetenv(kVariable);
    }

    const auto searxng = ParseText("[search]\nprovider = searxng\n");
    EXPECT_NE(searxng->CheckServices().reason().find("'searxng_url' in [search]"),
              std::string::npos);
    const auto located = ParseText(
        "[search]\nprovider = searxng\nsearxng_url = http://127.0.0.1:8888\nmsn_engines = bing, "
        "duckduckgo\n");
    EXPECT_TRUE(located->CheckServices().ok());
    EXPECT_EQ(located->settings.Get("search", "google_engines"), "google");

    EXPECT_EQ(ParseText("[search]\nprovider = bing\n").reason(),
              "veltrap.ini:2: key 'provider' in [search] names no known service: 'bing' (known: "
              "html, searxng)");
    EXPECT_EQ(
        ParseText("[search]\nsearxng_url = 127.0.0.1:8888\n")
            .reason()
            .rfind("veltrap.ini:2: key 'searxng_url' needs an http:// or https:// address", 0),
        0U);
    EXPECT_EQ(ParseText("[search]\nyahoo_engines =\n").reason(),
              "veltrap.ini:2: key 'yahoo_engines' must not be empty");
}

// The longest line the reader takes is read whole; one byte more is refused
// rather than split and misread.
TEST(ServiceConfigTest, LineLengthLimit) {
    const std::string prefix = "site_explorer_next_marker = http://img.test/";
    const std::string suffix = "/ar_next.gif";
    const std::string filler(198 - prefix.size() - suffix.size(), 'x');
    const std::string marker = "http://img.test/" + filler + suffix;
    const auto longest = ParseText("[services]\n" + prefix + filler + suffix + "\n");
    ASSERT_TRUE(longest.ok()) << longest.reason();
    EXPECT_EQ(longest->services.siteExplorerNextMarker, marker);

    const auto tooLong = ParseText("[services]\n" + prefix + filler + "y" + suffix + "\n");
    EXPECT_EQ(tooLong.reason(), "veltrap.ini:2: line longer than 198 characters");
}

}  // namespace
}  // namespace veltrap
