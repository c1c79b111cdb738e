#include "pods/PodServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/FreePort.h"

namespace Brellix {
namespace {

// A TCP client on loopback from a source address of its own choosing (127.0.0.0/8), as several
// machines on a network would be.
class Client {
  public:
    explicit Client(int port, const char* from = "127.0.0.1") {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<std::uint16_t>(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::bind(_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                     ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Client() { ::close(_fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return _connected; }
    void Send(const std::string& text) const {
        (void)!::send(_fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
    // What the server sent until it closed, or until `seconds` passed; nullopt when it is still
    // open by then.
    std::optional<std::string> ReadUntilClosed(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            if (!ReadSome())
                return _received;
        return std::nullopt;
    }
    // The head of the first response, once it has come whole (at most `seconds`).
    std::string Head(double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (_received.find("\r\n\r\n") == std::string::npos &&
               std::chrono::steady_clock::now() < end && ReadSome()) {
        }
        return _received.substr(0, _received.find("\r\n\r\n"));
    }
    const std::string& received() const { return _received; }

  private:
    // Takes in what has come within 50 ms; false once the server has closed.
    bool ReadSome() {
        pollfd wait{_fd, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        _received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int _fd = -1;
    bool _connected = false;
    std::string _received;
};

class PodServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        port = Testing::FreeTcpPort();
        ASSERT_NE(port, 0);
        PodServer::Options options;
        options.port = port;
        options.bind = "127.0.0.1";
        options.hub = *NetAddress::Parse("127.0.0.1", Testing::FreeUdpPort());
        options.key = "BrellixLink";
        auto started = PodServer::Start(options, token);
        ASSERT_FALSE(started.IsError()) << started.GetError().message;
        server = std::move(*started);
    }
    std::string Request(const std::string& line) const {
        return line + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    }

    PodToken token = PodToken::Make();
    int port = 0;
    std::unique_ptr<PodServer> server;
};

TEST_F(PodServerTest, OnlyGetAndHeadAreServedAndEveryRefusalCarriesTheSameHeaders) {
    struct Case {
        std::string request;
        std::string status;
        bool allow;  // says which methods are served
        bool body;
    };
    const std::string page = "/?k=" + token.Text();
    const std::vector<Case> cases{
        {"GET " + page, "HTTP/1.1 200", false, true},
        {"HEAD " + page, "HTTP/1.1 200", false, false},
        {"HEAD /pod.css", "HTTP/1.1 200", false, false},
        {"POST " + page, "HTTP/1.1 405", true, true},
        {"PUT " + page, "HTTP/1.1 405", true, true},
        {"DELETE " + page, "HTTP/1.1 405", true, true},
        {"OPTIONS " + page, "HTTP/1.1 405", true, true},
        {"TRACE " + page, "HTTP/1.1 405", true, true},
        {"CONNECT example.org:443", "HTTP/1.1 405", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, c.request.find('?')));
        Client client(port);
        ASSERT_TRUE(client.connected());
        client.Send(Request(c.request));
        const std::string head = client.Head();
        EXPECT_EQ(head.rfind(c.status, 0), 0u) << head;
        for (const char* header :
             {"content-security-policy: default-src 'none'", "x-content-type-options: nosniff",
              "x-frame-options: DENY", "referrer-policy: no-referrer", "cache-control: no-store"})
            EXPECT_NE(head.find(header), std::string::npos) << header << "\n" << head;
        EXPECT_EQ(head.find("allow: GET, HEAD") != std::string::npos, c.allow) << head;
        client.ReadUntilClosed(0.3);
        const std::size_t bodyAt = client.received().find("\r\n\r\n") + 4;
        EXPECT_EQ(client.received().size() > bodyAt, c.body) << client.received();
    }
}

TEST_F(PodServerTest, AConnectionThatHoldsItsRequestIsClosedWhateverItsMethod) {
    // A CONNECT held open before its request ends, and a GET the same way.
    for (const char* partial :
         {"CONNECT example.org:443 HTTP/1.1\r\nHost: x\r\n", "GET / HTTP/1.1\r\nHo"}) {
        SCOPED_TRACE(std::string(partial).substr(0, 7));
        Client held(port);
        ASSERT_TRUE(held.connected());
        held.Send(partial);
        EXPECT_TRUE(held.ReadUntilClosed(10).has_value()) << "still open after 10 s";
    }
    // A page load still works afterwards.
    Client phone(port);
    phone.Send(Request("GET /?k=" + token.Text()));
    EXPECT_EQ(phone.Head().rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(PodServerTest, AnAddressThatHoldsItsShareDoesNotKeepAnotherOut) {
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 12; ++i) {
        idle.push_back(std::make_unique<Client>(port, "127.0.0.2"));
        ASSERT_TRUE(idle.back()->connected());
    }
    // Each past its share took the place of the oldest: the first ones are closed.
    std::vector<bool> closed;
    for (auto& client : idle)
        closed.push_back(client->ReadUntilClosed(0.2).has_value());
    EXPECT_EQ(std::count(closed.begin(), closed.end(), true),
              12 - PodConnectionGuard::Limits{}.perAddress);
    EXPECT_TRUE(closed.front());
    EXPECT_FALSE(closed.back());
    Client phone(port, "127.0.0.3");
    phone.Send(Request("GET /pod.css"));
    EXPECT_EQ(phone.Head().rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(PodServerTest, AnAddressThatKeepsGuessingTheTokenIsTurnedAwayForAWhile) {
    const int allowed = PodConnectionGuard::Limits{}.wrongTokens;
    for (int i = 0; i < allowed; ++i) {
        Client guess(port, "127.0.0.4");
        guess.Send(Request("GET /?k=" + std::string(32, '0')));
        EXPECT_EQ(guess.Head().rfind("HTTP/1.1 403", 0), 0u) << i;
    }
    Client again(port, "127.0.0.4");
    again.Send(Request("GET /?k=" + token.Text()));
    EXPECT_EQ(again.Head().rfind("HTTP/1.1 429", 0), 0u) << "even with the right one, for now";
    Client phone(port, "127.0.0.5");
    phone.Send(Request("GET /?k=" + token.Text()));
    EXPECT_EQ(phone.Head().rfind("HTTP/1.1 200", 0), 0u);
}

}  // namespace
}  // namespace Brellix
