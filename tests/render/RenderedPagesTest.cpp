#include "engine/RunReport.h"
#include "render/BrowserCommand.h"
#include "render/PageRenderer.h"
#include "support/LoopbackServer.h"
#include "support/ProcessesMentioning.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace veltrap {
namespace {

using testing::ProcessesMentioning;

// A page whose script adds a link once the page has loaded; the address is
// split so that the page as sent holds no link.
std::string ScriptedPage(const std::string& target, const std::string& words,
                         const std::string& rel) {
    return "<html><head><title>comments</title><script>\n"
           "window.addEventListener('load', function () { setTimeout(function () {\n"
           "  var a = document.createElement('a');\n"
           "  a.setAttribute('href', 'http://' + '" +
           target + "');\n  a.setAttribute('rel', '" + rel + "');\n  a.textContent = '" + words +
           "';\n  document.body.appendChild(a);\n}, 50); });\n"
           "</script></head><body><p>The comments load here.</p></body></html>";
}

const std::map<std::string, std::string>& Pages() {
    static const std::map<std::string, std::string> kPages = {
        {"/scripted.html", ScriptedPage("mysite.test/shop.html", "Widget Shop", "ugc")},
        {"/other.html", ScriptedPage("elsewhere.test/", "somewhere else", "")},
        {"/plain.html",
         "<html><head><title>plain</title><script>var seen = 1;</script></head><body>"
         "<a href=\"http://mysite.test/\">my site</a></body></html>"},
        {"/noscript.html",
         "<html><head><title>quiet</title></head><body>nothing here</body></html>"},
        {"/endless.html",
         "<html><head><title>endless</title><script>while (true) {}</script></head></html>"},
    };
    return kPages;
}

// One loopback web for every test: the linking pages on pages.test, the
// backlink list on explorer.test, and an empty answer for anything else.
class RenderedPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new testing::LoopbackServer();
        server_->Server().Get(
            ".*", [](const httplib::Request& request, httplib::Response& response) {
                const std::string host = request.get_header_value("Host");
                std::string body;
                if (host == "explorer.test" && request.get_param_value("b") == "1") {
                    body = "<ol>";
                    for (const char* page : {"scripted", "plain", "noscript", "other"}) {
                        body += "<li><a class=\"yschttl\" href=\"http://pages.test/" +
                                std::string(page) + ".html\">r</a></li>";
                    }
                    body += "</ol>";
                } else if (const auto found = Pages().find(request.path);
                           host == "pages.test" && found != Pages().end()) {
                    body = found->second;
                }
                response.set_content(body, "text/html");
            });
        server_->Start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!BrowserCommand::Locate("chromium")) {
            GTEST_SKIP() << "chromium is not installed, so pages cannot be rendered here";
        }
        // Every browser profile lands in this test's folder, which names the
        // browsers' processes.
        const char* tmp = std::getenv("TMPDIR");
        savedTmp_ = tmp != nullptr ? tmp : "";
        hadTmp_ = tmp != nullptr;
        ::setenv("TMPDIR", profiles_.Path().c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_) {
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    ServiceConfig Config() const {
        ServiceConfig config;
        config.http.connectTo = server_->Address();
        config.http.jobs = 4;
        config.services.siteExplorerHost = "explorer.test";
        config.services.siteExplorerNextMarker = "http://img.test/ar_next.gif";
        config.services.googleHost = "g.test";
        config.services.yahooHost = "y.test";
        config.services.msnHost = "m.test";
        config.services.pagerankHost = "";
        config.render.mode = RenderOptions::Mode::kFallback;
        // Ample for a browser's start on a busy machine: only the endless
        // page ever takes this long, and that test sets its own.
        config.render.timeoutS = 120;
        return config;
    }
    PageRenderer Renderer(const ServiceConfig& config, const RunStop& stop,
                          const std::string& program = "chromium") const {
        Result<std::string> found = BrowserCommand::Locate(program);
        return PageRenderer(config.render,
                            BrowserCommand(found ? *found : program, config.http.userAgent,
                                           config.http.connectTo, ""),
                            config.http.maxBodyBytes, stop, nullptr);
    }
    RunResult Run(const ServiceConfig& config, RunStop& stop, HttpSession& http,
                  PageRenderer& renderer) const {
        RunPlan plan = RunPlan::Make({"mysite.test", 1, 1, nullptr},
                                     RunServices::Make(config).value(), config);
        return RunReport(plan, RunContext{stop, http, {}, &renderer});
    }
    int Browsers() const { return ProcessesMentioning(profiles_.Path().string()); }

    static testing::LoopbackServer* server_;
    testing::TempDir profiles_;
    std::string savedTmp_;
    bool hadTmp_ = false;
};

testing::LoopbackServer* RenderedPagesTest::server_ = nullptr;

const BacklinkRecord* Kept(const RunResult& result, const std::string& url) {
    for (const BacklinkRecord& record : result.records) {
        if (record.url == url) {
            return &record;
        }
    }
    return nullptr;
}

const UnlinkedRecord* Removed(const RunResult& result, const std::string& url) {
    for (const UnlinkedRecord& record : result.unlinked) {
        if (record.url == url) {
            return &record;
        }
    }
    return nullptr;
}

// Under fallback only the pages that hold a script and show no link go to
// the browser; what it shows is read as a fetched page is.
TEST_F(RenderedPagesTest, FallbackReadsScriptedPagesAsABrowserShowsThem) {
    const ServiceConfig config = Config();
    RunStop stop;
    HttpSession http(config.http, stop);
    PageRenderer renderer = Renderer(config, stop);
    const RunResult result = Run(config, stop, http, renderer);

    const BacklinkRecord* scripted = Kept(result, "http://pages.test/scripted.html");
    ASSERT_NE(scripted, nullptr);
    EXPECT_TRUE(scripted->rendered);
    EXPECT_EQ(scripted->href, "http://mysite.test/shop.html");
    EXPECT_EQ(scripted->anchorText, "widget shop");
    EXPECT_EQ(scripted->rel, "ugc");
    EXPECT_EQ(scripted->linkStatus, "ugc");
    EXPECT_EQ(scripted->httpStatus, 200);

    const BacklinkRecord* plain = Kept(result, "http://pages.test/plain.html");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->rendered);
    EXPECT_EQ(plain->anchorText, "my site");

    const UnlinkedRecord* quiet = Removed(result, "http://pages.test/noscript.html");
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->linkStatus, "not-found");
    EXPECT_FALSE(quiet->rendered);

    const UnlinkedRecord* other = Removed(result, "http://pages.test/other.html");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->linkStatus, "not-found");
    EXPECT_TRUE(other->rendered);

    EXPECT_EQ(Browsers(), 0);
}

// A page the browser could not show is no page without a link.
TEST_F(RenderedPagesTest, AFailedRenderRemovesThePageAsUnrendered) {
    const ServiceConfig config = Config();
    RunStop stop;
    HttpSession http(config.http, stop);
    PageRenderer renderer = Renderer(config, stop, "/bin/false");
    const RunResult result = Run(config, stop, http, renderer);

    const UnlinkedRecord* scripted = Removed(result, "http://pages.test/scripted.html");
    ASSERT_NE(scripted, nullptr);
    EXPECT_EQ(scripted->linkStatus, "unrendered");
    EXPECT_EQ(scripted->httpStatus, 200);
    EXPECT_FALSE(scripted->rendered);
    EXPECT_EQ(Removed(result, "http://pages.test/noscript.html")->linkStatus, "not-found");
    EXPECT_NE(Kept(result, "http://pages.test/plain.html"), nullptr);
}

TEST_F(RenderedPagesTest, AScriptThatNeverEndsIsCutAtTheTimeout) {
    ServiceConfig config = Config();
    config.render.timeoutS = 1;
    RunStop stop;
    PageRenderer renderer = Renderer(config, stop);
    const Result<std::string> shown = renderer.Render("http://pages.test/endless.html");
    ASSERT_FALSE(shown.ok());
    EXPECT_EQ(Browsers(), 0);
}

// A cancel once records are examined kills the browser at work at once,
// with all its processes.
TEST_F(RenderedPagesTest, ACancelKillsTheBrowsersAtWork) {
    ServiceConfig config = Config();
    config.render.timeoutS = 300;
    RunStop stop;
    stop.BeginRecords();
    PageRenderer renderer = Renderer(config, stop);
    auto shown = std::async(std::launch::async,
                            [&] { return renderer.Render("http://pages.test/endless.html"); });
    while (Browsers() == 0) {
        std::this_thread::yield();
    }
    stop.Cancel();
    const Result<std::string> ended = shown.get();
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.reason(), "the run stopped before the page was rendered");
    EXPECT_EQ(Browsers(), 0);
    // Nothing starts after the cancel.
    EXPECT_FALSE(renderer.Render("http://pages.test/scripted.html").ok());
    EXPECT_EQ(Browsers(), 0);
}

TEST(RenderSettingsTest, KeysAreCheckedAndTheMissingBrowserIsNamed) {
    const auto refusal = [](const std::string& text) {
        return ServiceConfig::Parse(text, "render.ini").reason();
    };
    EXPECT_EQ(refusal("[render]\nmode = sometimes\n"),
              "render.ini:2: key 'mode' in [render] needs off, fallback or always, not "
              "'sometimes'");
    EXPECT_EQ(refusal("[render]\nrender_jobs = 17\n"),
              "render.ini:2: key 'render_jobs' needs a whole number of browsers from 1 to 16, "
              "not '17'");
    EXPECT_EQ(refusal("[render]\nrender_timeout_s = 0\n"),
              "render.ini:2: key 'render_timeout_s' needs a whole number of seconds from 1 to "
              "300, not '0'");

    Result<ServiceConfig> config = ServiceConfig::Parse(
        "[render]\nmode = always\nchromium = no-such-browser-here\nrender_jobs = 3\n", "r.ini");
    ASSERT_TRUE(config.ok()) << config.reason();
    EXPECT_EQ(config->render.jobs, 3);
    const Result<std::string> checked = config->CheckRender();
    ASSERT_FALSE(checked.ok());
    EXPECT_TRUE(checked.failure().inputAtFault);
    EXPECT_NE(checked.reason().find("key 'chromium' in [render]"), std::string::npos);
    // Off never looks for the browser.
    config->render.mode = RenderOptions::Mode::kOff;
    EXPECT_TRUE(config->CheckRender().ok());
}

// The browser takes the run's proxy in the form it understands: no user or
// password, and SOCKS always resolved by the proxy.
TEST(RenderSettingsTest, TheBrowserTakesTheRunsProxy) {
    const auto proxyArguments = [](const std::string& proxy) {
        std::vector<std::string> found;
        for (const std::string& argument :
             BrowserCommand("chromium", "agent", "", proxy).Arguments("/tmp/p", "http://a.test/")) {
            if (argument.find("proxy-server") != std::string::npos) {
                found.push_back(argument);
            }
        }
        return found;
    };
    EXPECT_EQ(proxyArguments(""), std::vector<std::string>{"--no-proxy-server"});
    EXPECT_TRUE(proxyArguments("system").empty());
    EXPECT_EQ(proxyArguments("http://user:secret@proxy.test:3128/"),
              std::vector<std::string>{"--proxy-server=http://proxy.test:3128"});
    EXPECT_EQ(proxyArguments("SOCKS5H://127.0.0.1:1080"),
              std::vector<std::string>{"--proxy-server=socks5://127.0.0.1:1080"});
}

}  // namespace
}  // namespace veltrap
