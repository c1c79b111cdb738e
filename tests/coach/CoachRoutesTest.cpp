#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coach/CoachRoutes.h"

namespace Brellix {
namespace {

// A console's socket as the routes see it: what was sent, and whether and why it was closed.
class RecordingSocket final : public PodSocket {
  public:
    void Send(std::string text) override { sent.push_back(std::move(text)); }
    void Close(std::string_view reason) override { why = std::string(reason); }
    std::vector<std::string> sent;
    std::string why;  // empty while open
};

class CoachRoutesTest : public ::testing::Test {
  protected:
    CoachRoutesTest() { door->Open(); }
    ServerRoutes::Request WithToken(std::string token) {
        return {"/e/ws", "10.0.0.5", [token](const char* name) {
                    return std::string(name) == "k=" ? token : std::string();
                }};
    }

    std::shared_ptr<CoachDoor> door = std::make_shared<CoachDoor>();
    std::shared_ptr<CoachChannel> channel = std::make_shared<CoachChannel>();
    CoachRoutes routes{door, channel};
};

TEST_F(CoachRoutesTest, OnlyTheCurrentTokenOpensAConsoleAndANewCodeClosesTheOldOnes) {
    EXPECT_FALSE(routes.Refuse(WithToken(door->Token()), 0));
    const auto stale = routes.Refuse(WithToken(std::string(32, 'f')), 0);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 403u);
    EXPECT_EQ(stale->body, CoachRoutes::StaleText);

    RecordingSocket socket;
    routes.Opened(socket, WithToken(door->Token()), 0);
    EXPECT_EQ(channel->Take().size(), 1u) << "the hub hears of it";
    routes.Pump(0.1);
    EXPECT_EQ(socket.why, "");
    const std::string old = door->Token();
    door->Renew();
    routes.Pump(0.2);
    EXPECT_EQ(socket.why, CoachRoutes::NewCodeText);
    EXPECT_TRUE(routes.Refuse(WithToken(old), 0.3)) << "the old token opens nothing more";
}

TEST_F(CoachRoutesTest, ABadFrameOrABurstClosesThatConsoleAndAFullQueueIsAnswered) {
    RecordingSocket bad, burst, good;
    for (RecordingSocket* s : {&bad, &burst, &good})
        routes.Opened(*s, WithToken(door->Token()), 0);
    routes.Received(bad, R"({"t":"start","drill":"colores","settings":{"timeout":"3"}})", 0);
    EXPECT_EQ(bad.why, CoachRoutes::BadMessageText);

    for (int i = 0; i < CoachRoutes::Burst + 1; ++i)
        routes.Received(burst, R"({"t":"trend"})", 0.001);
    EXPECT_EQ(burst.why, "Demasiados mensajes");

    // The burst filled the hub's queue up to its bound; the next command is answered, not taken.
    channel->Take();
    for (std::size_t i = 0; i < CoachChannel::MaxCommands; ++i)
        ASSERT_TRUE(channel->Push({9, CoachMessage::Command{CoachMessage::End{}}}));
    routes.Received(good, R"({"t":"end"})", 10);
    EXPECT_EQ(good.why, "") << "the console stays open";
    ASSERT_EQ(good.sent.size(), 1u);
    EXPECT_NE(good.sent[0].find(CoachRoutes::BusyText), std::string::npos);
}

TEST_F(CoachRoutesTest, DownloadsNeedTheTokenAndNameTheirFile) {
    channel->SetDocument(CoachChannel::DocumentKind::Workbook,
                         {"bytes", "application/vnd.ms-excel", "Resultados 03_01.xls"});
    ServerRoutes::Request request = WithToken(door->Token());
    request.path = "/e/libro.xls";
    const ServerRoutes::Reply reply = routes.Http(request, 0);
    EXPECT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.body, "bytes");
    EXPECT_EQ(
        reply.disposition,
        "attachment; filename=\"Resultados 03_01.xls\"; filename*=UTF-8''Resultados%2003_01.xls");
    request.query = [](const char*) { return std::string(32, '0'); };
    EXPECT_EQ(routes.Http(request, 0).status, 403u);
    request = WithToken(door->Token());
    request.path = "/e/informe.pdf";
    EXPECT_EQ(routes.Http(request, 0).status, 404u) << "none made yet";
}

}  // namespace
}  // namespace Brellix
