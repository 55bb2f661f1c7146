#include "engine/ServiceConfigText.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace veltrap {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Keys = std::set<std::pair<std::string, std::string>>;

std::vector<std::tuple<std::string, std::string, std::string>> Values(const ServiceConfig& c) {
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (const ConfigEntry& entry : c.Entries()) {
        values.emplace_back(entry.section, entry.key, entry.value);
    }
    return values;
}

TEST(ServiceConfigTextTest, PrintedConfigurationReadsBackAsTheSame) {
    const Result<ServiceConfig> original = ServiceConfig::Parse(
        "[services]\ngoogle_host = g.test:81\npagerank_host =\n"
        "[http]\nconnect_to = 127.0.0.1:9\njobs = 2\nuser_agent = Agent/2 (x; y)\n",
        "in.ini");
    ASSERT_TRUE(original.ok()) << original.reason();
    const std::string text = ServiceConfigText(original.value(), "in.ini");
    EXPECT_THAT(text, ::testing::StartsWith("; The service configuration in force.\n"
                                            "; Read from: in.ini\n\n[services]\n"));
    const Result<ServiceConfig> again = ServiceConfig::Parse(text, "printed");
    ASSERT_TRUE(again.ok()) << again.reason() << "\n" << text;
    EXPECT_EQ(Values(again.value()), Values(original.value()));
    EXPECT_EQ(again->http.jobs, 2);
}

// A value beginning with ";", and lines that fill the reader's longest line
// to one byte short of it, to it, or (refused) one past it.
TEST(ServiceConfigTextTest, ValuesAtTheEdgesOfTheLineReadBackWhole) {
    const std::string key = "user_agent =";
    const std::size_t room = ServiceConfig::kLongestLine - key.size();
    for (const std::string& value :
         {std::string("; a go"), std::string(room - 1, 'a'), std::string(room, 'a'),
          ";" + std::string(room - 1, 'a'), std::string(room + 1, 'a')}) {
        const Result<ServiceConfig> original =
            ServiceConfig::Parse("[http]\n" + key + value + "\n", "in.ini");
        if (value.size() > room) {
            EXPECT_FALSE(original.ok());
            continue;
        }
        ASSERT_TRUE(original.ok()) << original.reason();
        ASSERT_EQ(original->http.userAgent, value);
        const Result<ServiceConfig> again =
            ServiceConfig::Parse(ServiceConfigText(original.value(), "in.ini"), "printed");
        ASSERT_TRUE(again.ok()) << again.reason();
        EXPECT_EQ(Values(again.value()), Values(original.value()));
    }
}

TEST(ServiceConfigTextTest, SecretsAreMaskedByName) {
    for (const char* secret : {"openpagerank_key", "API_KEY", "access_token", "ClientSecret"}) {
        EXPECT_TRUE(IsSecretKeyName(secret)) << secret;
    }
    for (const char* plain : {"key", "keyring", "monkey", "provider", "key_file"}) {
        EXPECT_FALSE(IsSecretKeyName(plain)) << plain;
    }
    ServiceConfig config;
    config.settings.Set("authority", "openpagerank_key", "abc123");
    config.settings.Set("authority", "session_token", "tok456");
    config.settings.Set("authority", "unset_key", "");
    config.settings.Set("authority", "openpagerank_url", "https://opr.test/");
    const std::string text = ServiceConfigText(config, "built-in");
    EXPECT_THAT(text, HasSubstr("\nopenpagerank_key = ********\n"));
    EXPECT_THAT(text, HasSubstr("\nsession_token = ********\n"));
    EXPECT_THAT(text, HasSubstr("\nunset_key =\n"));
    EXPECT_THAT(text, HasSubstr("\nopenpagerank_url = https://opr.test/\n"));
    EXPECT_THAT(text, Not(HasSubstr("abc123")));
    EXPECT_THAT(text, Not(HasSubstr("tok456")));

    config.http.proxy = "socks5h://me:pw:x@proxy.test:1080";
    EXPECT_THAT(ServiceConfigText(config, "built-in"),
                HasSubstr("\nproxy = socks5h://me:********@proxy.test:1080\n"));
}

// The README's example file is complete: it reads without a problem and it
// names every key the program knows, set or commented out, and no other.
TEST(ServiceConfigTextTest, ReadmeExampleNamesEveryKey) {
    const std::string readme = testing::ReadFileBytes(VELTRAP_README);
    const auto start = readme.find("\n```ini\n");
    ASSERT_NE(start, std::string::npos);
    const auto end = readme.find("\n```\n", start + 1);
    ASSERT_NE(end, std::string::npos);
    const std::string example = readme.substr(start + 8, end - start - 7);
    const Result<ServiceConfig> parsed = ServiceConfig::Parse(example, "README example");
    ASSERT_TRUE(parsed.ok()) << parsed.reason();

    Keys named;
    std::istringstream lines(example);
    std::string line;
    std::string section;
    const std::regex sectionLine(R"(\[(\w+)\]\s*)");
    const std::regex keyLine(R"((?:;\s*)?(\w+)\s*=.*)");
    for (std::smatch match; std::getline(lines, line);) {
        if (std::regex_match(line, match, sectionLine)) {
            section = match[1];
        } else if (std::regex_match(line, match, keyLine)) {
            named.emplace(section, match[1]);
        }
    }
    Keys known;
    for (const ConfigEntry& entry : ServiceConfig{}.Entries()) {
        known.emplace(entry.section, entry.key);
    }
    EXPECT_EQ(named, known);
}

}  // namespace
}  // namespace veltrap
