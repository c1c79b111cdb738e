#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/web/CurlTransport.h"
#include "platform/web/LoopbackServer.h"
#include "platform/web/StalledServer.h"
#include "platform/web/WebFixture.h"

namespace Brellix::Testing {
namespace {

struct Outcome {
    long code = -1;
    bool networkError = false;
    std::string text;
};

// Sends one request from a routine, as the application's components do.
class Client : public Component {
  public:
    std::optional<Outcome> outcome;
    // Shared with the routine's frame, so a test can still read it once this client is gone.
    std::shared_ptr<bool> resumed = std::make_shared<bool>(false);

    Routine Fetch(WebRequest::Method method, std::string url, std::string body,
                  WebRequest::Headers headers, WebRequest::Limits limits = {}) {
        std::shared_ptr<bool> resumedFlag = resumed;
        WebRequest request(method, std::move(url), std::move(body), std::move(headers));
        request.SetLimits(limits);
        co_await request.Send();
        *resumedFlag = true;
        outcome = Outcome{request.ResponseCode(), request.IsNetworkError(), request.Text()};
    }
};

class WebRequestTest : public WebTest {
  protected:
    LoopbackServer server;
    CurlTransport web;
    WebRequestTest() { engine.Provide<WebTransport>(web); }
    Client& client = scene().CreateRoot("client").AddComponent<Client>();

    Outcome Run(WebRequest::Method method, const std::string& url, std::string body = {},
                WebRequest::Headers headers = {}, WebRequest::Limits limits = {}) {
        (void)client.StartRoutine(
            client.Fetch(method, url, std::move(body), std::move(headers), limits));
        EXPECT_TRUE(StepUntil([&] { return client.outcome.has_value(); }));
        return client.outcome.value_or(Outcome{});
    }
};

TEST_F(WebRequestTest, GetCarriesStatusAndWholeBodyForEveryStatus) {
    struct Case {
        int status;
        std::string body;
    };
    for (const Case& c : {Case{200, "ok=1"}, Case{204, ""}, Case{401, "token caducado"},
                          Case{403, "dispositivo"}, Case{500, "fallo"}}) {
        SCOPED_TRACE(c.status);
        server.Answer("GET", "/estado", {{c.status, c.body}});
        client.outcome.reset();
        Outcome got = Run(WebRequest::Method::Get, server.Url() + "/estado?x=1");
        EXPECT_EQ(got.code, c.status);
        EXPECT_FALSE(got.networkError) << "an error status is an answer, not a network error";
        EXPECT_EQ(got.text, c.body);
    }
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/estado?x=1");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(WebRequestTest, PostSendsTheRawBodyAndHeadersExactly) {
    server.Answer("POST", "/api/cosa", {{201, "creado"}});
    // Larger than curl's threshold for "Expect: 100-continue", and with bytes that are not text.
    std::string body =
        "{ \"a\": \"\\\"x\\\\\" }" + std::string(3000, 'z') + std::string("\0\xff\r\n", 4);
    Outcome got = Run(WebRequest::Method::Post, server.Url() + "/api/cosa", body,
                      {{"Content-Type", "application/json"}, {"X-Extra", "uno"}});
    EXPECT_EQ(got.code, 201);
    EXPECT_EQ(got.text, "creado");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("X-Extra"), "uno");
    EXPECT_EQ(requests[0].Header("Expect"), "");
}

TEST_F(WebRequestTest, BodiesUpToTheLimitArriveWholeAndLargerOnesAreAborted) {
    std::string binary;
    for (int i = 0; i < 256 * 64; ++i)
        binary.push_back(static_cast<char>(i & 0xff));
    std::string large(10 * 1024 * 1024, 'k');
    large.back() = '!';
    WebRequest::Limits limits;
    limits.body = large.size();
    for (const std::string* body : {&binary, &large}) {
        server.Answer("GET", "/datos", {{200, *body}});
        client.outcome.reset();
        Outcome got = Run(WebRequest::Method::Get, server.Url() + "/datos", {}, {}, limits);
        EXPECT_EQ(got.code, 200);
        EXPECT_EQ(got.text.size(), body->size());
        EXPECT_TRUE(got.text == *body);
    }
    limits.body = large.size() - 1;
    client.outcome.reset();
    Outcome got = Run(WebRequest::Method::Get, server.Url() + "/datos", {}, {}, limits);
    EXPECT_TRUE(got.networkError);
    EXPECT_EQ(got.text, "");
}

TEST_F(WebRequestTest, UnreachableServicesEndAsNetworkErrorsWithNoText) {
    StalledServer closed;
    closed.Close();
    StalledServer stalled;
    struct Case {
        std::string name;
        std::string url;
    };
    const WebRequest::Limits quick{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};
    for (const Case& c :
         {Case{"closed port", closed.Url() + "/api/login"},
          Case{"never answers", stalled.Url() + "/api/login"},
          Case{"reserved domain", "https://cuentas.brellix.invalid/api/login"},
          Case{"reserved domain, trailing dot", "http://x.INVALID./a"},
          Case{"not an address", "::no url::"}, Case{"not http", "file:///etc/hostname"}}) {
        SCOPED_TRACE(c.name);
        client.outcome.reset();
        Outcome got = Run(WebRequest::Method::Post, c.url, "{ }", {}, quick);
        EXPECT_TRUE(got.networkError);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.text, "");
    }
}

TEST_F(WebRequestTest, NeverResumesInsideSendEvenWhenItFailsAtOnce) {
    (void)client.StartRoutine(
        client.Fetch(WebRequest::Method::Get, "http://host.invalid/", {}, {}, {}));
    EXPECT_FALSE(*client.resumed);
    Step();
    EXPECT_TRUE(*client.resumed);
}

TEST_F(WebRequestTest, DestroyingTheOwnerCancelsTheTransferAndTheRoutineNeverResumes) {
    StalledServer stalled;
    (void)client.StartRoutine(
        client.Fetch(WebRequest::Method::Get, stalled.Url() + "/lento", {}, {}));
    StepFrames(5);
    std::shared_ptr<bool> resumed = client.resumed;
    EXPECT_FALSE(*resumed);
    client.GetObject().Destroy();
    StepFrames(3);
    EXPECT_TRUE(stalled.ClientHungUp(2000)) << "the connection is closed once the owner is gone";
    StepFrames(3);
    EXPECT_FALSE(*resumed) << "a cancelled transfer must not wake the routine of a destroyed owner";
}

TEST_F(WebRequestTest, TwoRequestsAtOnceBothFinish) {
    server.Answer("GET", "/a", {{200, "A"}});
    server.Answer("GET", "/b", {{202, "B"}});
    Client& other = scene().CreateRoot("other").AddComponent<Client>();
    (void)client.StartRoutine(client.Fetch(WebRequest::Method::Get, server.Url() + "/a", {}, {}));
    (void)other.StartRoutine(other.Fetch(WebRequest::Method::Get, server.Url() + "/b", {}, {}));
    ASSERT_TRUE(StepUntil([&] { return client.outcome && other.outcome; }));
    EXPECT_EQ(client.outcome->text, "A");
    EXPECT_EQ(other.outcome->code, 202);
    EXPECT_EQ(other.outcome->text, "B");
}

TEST(WebRequestEscape, QueryValuesCannotChangeTheRequest) {
    struct Case {
        std::string value;
        std::string escaped;
    };
    for (const Case& c : {Case{"abc-._~XYZ019", "abc-._~XYZ019"}, Case{"a b&c=d", "a%20b%26c%3Dd"},
                          Case{"x#frag?q/..", "x%23frag%3Fq%2F.."},
                          Case{"l\xc3\xadnea\r\n", "l%C3%ADnea%0D%0A"}, Case{"", ""}}) {
        EXPECT_EQ(WebRequest::EscapeQueryValue(c.value), c.escaped) << c.value;
    }
}

// An HTTPS server on loopback whose certificate nobody trusts: a request to it must fail.
TEST_F(WebRequestTest, UntrustedCertificatesAreRefused) {
    auto folder =
        std::filesystem::temp_directory_path() / ("brellix-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string cert = (folder / "cert.pem").string(), key = (folder / "key.pem").string();
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl (from ca-certificates) makes the cert";

    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.Get("/", [](const httplib::Request&, httplib::Response& r) {
        r.set_content("hola", "text/plain");
    });
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });

    httplib::SSLClient trusting("127.0.0.1", port);
    trusting.enable_server_certificate_verification(false);
    auto answer = trusting.Get("/");
    ASSERT_TRUE(answer) << "the server itself works";
    EXPECT_EQ(answer->body, "hola");

    Outcome got = Run(WebRequest::Method::Get, "https://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_TRUE(got.networkError);
    EXPECT_EQ(got.text, "");

    tls.stop();
    thread.join();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Brellix::Testing
