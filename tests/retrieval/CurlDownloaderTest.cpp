#include "retrieval/CurlDownloader.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "TempFolder.h"

namespace glidara {
namespace {

using test::LoopbackHttpServer;
using test::TempFolder;

bool onlyFile(const TempFolder& dir, const std::string& name) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        count += entry.path().filename() == name ? 1 : 100;
    }
    return count == 1;
}

TEST(CurlDownloader, SavesTheReplyBody) {
    const std::string body(100000, 'z');
    LoopbackHttpServer server([&](const std::string& path) {
        return path == "/BLIP/data.zip?id=a%20b&pw=c" ? LoopbackHttpServer::response(200, body)
                                                      : LoopbackHttpServer::response(404, "no");
    });
    TempFolder dir;
    CurlDownloader downloader;
    const DownloadResult result =
        downloader.download(server.url("/BLIP/data.zip?id=a%20b&pw=c"), dir / "Data.zip");
    EXPECT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(dir.read("Data.zip"), body);
    EXPECT_TRUE(onlyFile(dir, "Data.zip"));
}

TEST(CurlDownloader, FailuresLeaveNoFile) {
    LoopbackHttpServer server([](const std::string& path) -> std::string {
        if (path == "/missing") {
            return LoopbackHttpServer::response(404, "<html>not here</html>");
        }
        if (path == "/huge") {
            return LoopbackHttpServer::response(200, std::string(5000, 'x'));
        }
        if (path.rfind("/loop", 0) == 0) {
            return LoopbackHttpServer::response(302, "", "Location: /loop" + path + "\r\n");
        }
        if (path == "/moved") {
            return LoopbackHttpServer::response(301, "", "Location: /ok\r\n");
        }
        if (path == "/ok") {
            return LoopbackHttpServer::response(200, "fine");
        }
        return {};  // never answers
    });
    TempFolder dir;
    CurlDownloader::Limits limits;
    limits.maxBytes = 1000;
    limits.totalTimeoutSeconds = 1;
    CurlDownloader downloader(limits);
    // A stall is given up on before the total time-out runs out.
    CurlDownloader::Limits stalling;
    stalling.totalTimeoutSeconds = 60;
    stalling.stallSeconds = 1;
    const DownloadResult stalled =
        CurlDownloader(stalling).download(server.url("/silent"), dir / "Data.zip");
    EXPECT_EQ(stalled.errorNumber, CURLE_OPERATION_TIMEDOUT) << stalled.errorText;
    EXPECT_NE(stalled.errorText.find("too slow"), std::string::npos) << stalled.errorText;

    const struct {
        std::string url;
        int errorNumber;
    } cases[] = {
        {server.url("/missing"), 404},
        {server.url("/huge"), CURLE_FILESIZE_EXCEEDED},
        {server.url("/loop"), CURLE_TOO_MANY_REDIRECTS},
        {server.url("/silent"), CURLE_OPERATION_TIMEDOUT},
        {"file:///etc/passwd", CURLE_UNSUPPORTED_PROTOCOL},
        {"http://127.0.0.1:1/closed", CURLE_COULDNT_CONNECT},
    };
    for (const auto& c : cases) {
        const DownloadResult result = downloader.download(c.url, dir / "Data.zip");
        EXPECT_FALSE(result.ok) << c.url;
        EXPECT_EQ(result.errorNumber, c.errorNumber) << c.url << ": " << result.errorText;
        EXPECT_FALSE(result.errorText.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.url;
    }

    const DownloadResult redirected = downloader.download(server.url("/moved"), dir / "Data.zip");
    EXPECT_TRUE(redirected.ok);
    EXPECT_EQ(dir.read("Data.zip"), "fine");
}

TEST(CurlDownloader, ThePumpCanStopATransfer) {
    LoopbackHttpServer server([](const std::string&) { return std::string(); });
    TempFolder dir;
    CurlDownloader downloader;
    int calls = 0;
    downloader.setPump([&] { return ++calls < 3; });
    const DownloadResult result = downloader.download(server.url("/slow"), dir / "Data.zip");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, "the download was stopped");
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace glidara
