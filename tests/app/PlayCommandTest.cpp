#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlayRecords.h"
#include "ProgramRun.h"
#include "game/GameSettings.h"
#include "platform/desktop/Png.h"
#include "screens/HubLook.h"
#include "setup/FreePort.h"

namespace Brellix {
namespace {

namespace fs = std::filesystem;

// The result of a finished run. Both texts are complete, because they are read after the process
// has exited.
struct PlayRun {
    int status = -1;
    std::string out, err;
};

using Testing::ReadText;

// `brellix play` as a real process in a home folder of its own, its output in files. The phones'
// page stays off: a test run serves nothing to the machine's networks. The link's port was free
// when the test drew it, but the other tests' programs take ports of the same range meanwhile: a
// run that lost its port to one of them is run again on a port drawn anew, unless the test took
// the port itself.
enum class LostPort { DrawAnother, Keep };
PlayRun RunPlay(const fs::path& home, std::vector<std::string> args,
                LostPort lost = LostPort::DrawAnother) {
    args.insert(args.begin(), {"play", "--pods-port", "0"});
    const fs::path out = home / "stdout", err = home / "stderr";
    PlayRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run.status =
            Testing::WaitForExit(Testing::SpawnProgram(BRELLIX_PROGRAM, args, home, out, err));
        run.out = ReadText(out);
        run.err = ReadText(err);
        auto port = std::find(args.begin(), args.end(), "--port");
        if (lost == LostPort::Keep || run.status != 1 ||
            run.err.find("lo usa otro programa") == std::string::npos || port == args.end() ||
            std::next(port) == args.end())
            break;
        *std::next(port) = std::to_string(Testing::FreeUdpPort());
    }
    return run;
}

using Record = Testing::PlayRecord;
constexpr auto Records = Testing::PlayRecords;

struct Touch {
    int module, target;
    double litAt, touchedAt;
    int verdict;
    int player;  // in a duel, who touched
};

std::vector<Touch> Truth(const fs::path& path) {
    std::vector<Touch> touches;
    std::istringstream lines(ReadText(path));
    for (std::string text; std::getline(lines, text);) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        Touch t{};
        fields >> t.module >> t.target >> t.litAt >> t.touchedAt >> t.verdict >> t.player;
        touches.push_back(t);
    }
    return touches;
}

// A mode and how its game ends: manual games always end by time.
struct ModeCase {
    // `end` is the option that ends the game and `value` its argument as text, for example
    // "--count" and "8".
    const char* mode;
    const char* end;
    const char* value;
};

// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// ModeCase. It makes failure messages show the case in words instead of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.mode << ' ' << c.end << ' ' << c.value;
}

// The single tests below use this fixture through an alias with TEST_F. That works as long as
// SetUp and those tests do not call GetParam, which needs a TEST_P.
class PlayCommandTest : public ::testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A test with a parameter has a slash in its name, as in
        // RecordsMatchTheModulesOwnTruth/manual. Left in, it would turn the folder name into two
        // levels.
        std::replace(name.begin(), name.end(), '/', '_');
        home =
            fs::temp_directory_path() / ("brellix-play-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(home);
        fs::create_directories(home);
        // The port is kept as text because its main use is as a command line argument; the one
        // test that binds it converts it back.
        port = std::to_string(Testing::FreeUdpPort());
    }
    void TearDown() override { fs::remove_all(home); }

    fs::path home;
    std::string port;
};

// Every printed record must be what the virtual player really did, in the same order: a correct
// touch on the target timed by the module itself, to the millisecond rounding of its true reaction
// time, a wrong touch on another module while that target was lit, a time-out with no touch at all.
TEST_P(PlayCommandTest, RecordsMatchTheModulesOwnTruth) {
    const fs::path truth = home / "truth.txt";
    const ModeCase c = GetParam();
    const bool byCount = std::string(c.end) == "--count";
    // Wrong touches and misses are both switched on so that all three outcomes can occur. No seed
    // is given, so the mix may differ from run to run and the checks below must hold for any of
    // them.
    PlayRun run = RunPlay(
        home, {"--mode", c.mode, "--modules", "3", c.end, c.value, "--between", "0", "--timeout",
               "1", "--wrong", "0.2", "--miss", "0.15", "--port", port, "--truth", truth.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("3 módulos conectados"), std::string::npos) << run.out;

    std::vector<Record> records = Records(run.out);
    if (byCount) {
        EXPECT_NE(run.out.find("total: 8 secuencias"), std::string::npos) << run.out;
        ASSERT_EQ(records.size(), 8u) << run.out;
    } else {
        // A game by time has no fixed number of sequences. With a time-out of 1 s and no pause,
        // even a player who missed every target would fill 4 s with about four, so three is a
        // cautious minimum.
        EXPECT_NE(run.out.find("tiempo total 00:04.000"), std::string::npos) << run.out;
        ASSERT_GE(records.size(), 3u) << run.out;
    }
    std::vector<Touch> touches = Truth(truth);
    std::size_t next = 0;
    // Hands out the judged touches one by one and null when none are left. With verdicts -1, 1, 0
    // the calls return the second touch, the third, then null. The pointers stay valid because
    // `touches` is not changed after parsing.
    auto nextJudged = [&]() -> const Touch* {
        // A touch that reached the hub with nothing pending got no verdict and made no record.
        while (next < touches.size() && touches[next].verdict < 0)
            ++next;
        return next < touches.size() ? &touches[next++] : nullptr;
    };
    for (const Record& r : records) {
        SCOPED_TRACE("module " + std::to_string(r.nro) + " " + r.status);
        EXPECT_GE(r.nro, 1);
        EXPECT_LE(r.nro, 3);
        // A time-out has no touch behind it, so it must not take one from the list; doing so would
        // shift each later pairing by one.
        if (r.status == "Tiempo fuera") {
            EXPECT_EQ(r.time, -1);
            continue;
        }
        const Touch* t = nextJudged();
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(t, nullptr) << "a judged sequence with no touch behind it";
        EXPECT_EQ(t->target, r.nro);
        if (r.status == "Correcto") {
            EXPECT_EQ(t->module, t->target);
            EXPECT_EQ(t->verdict, 1);
            // A virtual module reports its own measurement: the record is this touch's own
            // reaction time, to the millisecond the list shows, however the frames fell.
            EXPECT_EQ(r.clock, "M");
            double error = r.time - (t->touchedAt - t->litAt);
            // Printing to the millisecond moves a time by up to 0.0005, and the rest is room for
            // floating point. Lit at 2.0 and touched at 2.4126, the record shows 0.413, an error
            // of 0.0004.
            EXPECT_NEAR(error, 0, 0.0006);
        } else {
            // Two statuses are already handled, so another text here means an outcome this game
            // should not have. The time of a wrong touch is not compared.
            EXPECT_EQ(r.status, "Toque equivocado");
            EXPECT_NE(t->module, t->target);
            EXPECT_EQ(t->verdict, 0);
        }
    }
    // A target still lit when the game ends is let go: a touch on it afterwards gets no verdict.
    EXPECT_EQ(nextJudged(), nullptr) << "a judged touch that no record shows";
}

// The mode becomes the end of the test's name. GoogleTest accepts only letters, digits and
// underscores there and wants each name once, so a mode such as ir-no-ir could not be added
// without changing the naming function.
INSTANTIATE_TEST_SUITE_P(Modes, PlayCommandTest,
                         ::testing::Values(ModeCase{"manual", "--duration", "4"},
                                           ModeCase{"colores", "--count", "8"},
                                           ModeCase{"letras", "--count", "8"},
                                           ModeCase{"numeros", "--count", "8"},
                                           ModeCase{"foco", "--count", "8"}),
                         [](const auto& info) { return std::string(info.param.mode); });

using PlayCommandRunTest = PlayCommandTest;

// What a game played, without the times: the target of each sequence, how it ended and whose
// light it was.
std::vector<std::string> Played(const std::string& out) {
    std::vector<std::string> played;
    for (const Record& r : Records(out))
        played.push_back(std::to_string(r.nro) + " " + r.status + " " + r.player);
    return played;
}

// One seed, one game: two runs of `play --seed N` light the same modules in the same order and
// end every sequence the same way (the athlete's wrong touches and misses too), in each of the
// nine drills, whatever order the modules joined
// the hub in and however the frames fell (both runs at once, every drill beside the others). The
// time-out is long enough that no touch races it. A manual game ends by time: its first
// sequences are compared.
TEST_F(PlayCommandRunTest, TheSameSeedPlaysTheSameSequencesInEveryDrill) {
    const std::vector<ModeCase> drills{
        {"manual", "--duration", "4"}, {"colores", "--count", "6"},  {"letras", "--count", "6"},
        {"numeros", "--count", "6"},   {"foco", "--count", "6"},     {"todos", "--count", "4"},
        {"memoria", "--count", "2"},   {"ir-no-ir", "--count", "8"}, {"duelo", "--count", "4"},
    };
    struct Run {
        std::string name;
        ModeCase drill;
        std::string seed;
        pid_t pid = -1;
    };
    std::vector<Run> runs;
    auto spawn = [&](Run& r) {
        r.pid = Testing::SpawnProgram(
            BRELLIX_PROGRAM, {"play",      "--pods-port", "0",
                              "--mode",    r.drill.mode,  "--modules",
                              "4",         r.drill.end,   r.drill.value,
                              "--between", "0",           "--timeout",
                              "3",         "--wrong",     "0.2",
                              "--miss",    "0.1",         "--seed",
                              r.seed,      "--port",      std::to_string(Testing::FreeUdpPort())},
            home / r.name, home / (r.name + ".out"), home / (r.name + ".err"));
    };
    for (const ModeCase& d : drills)
        for (const char* run : {"a", "b"})
            runs.push_back({std::string(d.mode) + run, d, "91"});
    runs.push_back({"otra", drills[1], "92"});
    for (Run& r : runs) {
        fs::create_directories(home / r.name);
        spawn(r);
    }
    for (Run& r : runs) {
        int status = Testing::WaitForExit(r.pid);
        // Nineteen runs at once pick their free ports at once: one the modules of another took
        // meanwhile is picked again, and that run played alone.
        if (status != 0 &&
            ReadText(home / (r.name + ".err")).find("lo usa otro programa") != std::string::npos) {
            spawn(r);
            status = Testing::WaitForExit(r.pid);
        }
        EXPECT_EQ(status, 0) << r.name << ReadText(home / (r.name + ".err"));
    }

    auto played = [&](const std::string& name) { return Played(ReadText(home / (name + ".out"))); };
    for (const ModeCase& d : drills) {
        SCOPED_TRACE(d.mode);
        std::vector<std::string> a = played(std::string(d.mode) + "a");
        std::vector<std::string> b = played(std::string(d.mode) + "b");
        ASSERT_GE(a.size(), 4u);
        if (std::string(d.end) == "--duration") {
            const std::size_t both = std::min(a.size(), b.size());
            a.resize(both);
            b.resize(both);
        }
        EXPECT_EQ(a, b);
    }
    EXPECT_NE(played("coloresa"), played("otra")) << "another seed, another game";
}

// All-out against the modules' truth: each set is one record per module, in the order they were
// touched, each split the module's own time from its lighting to its touch.
TEST_F(PlayCommandRunTest, AllOutSplitsMatchTheModulesOwnTruth) {
    const fs::path truth = home / "truth.txt";
    PlayRun run = RunPlay(home, {"--mode", "todos", "--modules", "3", "--count", "4", "--between",
                                 "0", "--timeout", "3", "--reaction-mean", "0.3", "--seed", "7",
                                 "--port", port, "--truth", truth.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<Record> records = Records(run.out);
    ASSERT_EQ(records.size(), 12u) << run.out;
    std::vector<Touch> touches = Truth(truth);
    ASSERT_EQ(touches.size(), 12u) << "one touch per module per set";
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const Touch& t = touches[i];
        EXPECT_EQ(records[i].status, "Correcto");
        EXPECT_EQ(records[i].nro, t.module) << "records follow the order of the touches";
        EXPECT_EQ(t.verdict, 1);
        EXPECT_EQ(records[i].clock, "M");
        EXPECT_NEAR(records[i].time - (t.touchedAt - t.litAt), 0, 0.0006);
        if (i % 3 != 0) {
            // Sent in one frame; each module lights as its own message lands.
            EXPECT_NEAR(t.litAt, touches[i - 1].litAt, 1.0 / 60)
                << "a set lights all its modules at once";
        }
    }
    EXPECT_NE(run.out.find("ejercicio: 4 series, 4 completas"), std::string::npos) << run.out;
}

// Memory against the modules' truth: every step of the recall is one of the player's touches,
// after the module the show lit at that step (the player remembers the show), and a right one is
// timed by that module from its arming. The rounds are 3 steps long, one more after each won
// round and as long again after a lost one, which ends at its wrong touch.
TEST_F(PlayCommandRunTest, MemoryStepsMatchTheModulesOwnTruth) {
    const fs::path truth = home / "truth.txt";
    PlayRun run =
        RunPlay(home, {"--mode",          "memoria", "--modules", "4",           "--count",   "4",
                       "--between",       "0",       "--timeout", "3",           "--show-ms", "200",
                       "--reaction-mean", "0.3",     "--wrong",   "0.12",        "--seed",    "5",
                       "--port",          port,      "--truth",   truth.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Record> records = Records(run.out);
    const std::vector<Touch> touches = Truth(truth);
    ASSERT_EQ(records.size(), touches.size()) << "no time-out: a touch behind every step\n"
                                              << run.out;
    std::size_t i = 0;
    int length = 3, rounds = 0, won = 0, longest = 0;
    std::map<int, int> errorsAt;  // rounds lost at each position
    for (; i < records.size(); ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds + 1));
        bool lost = false;
        for (int position = 1; position <= length && !lost; ++position, ++i) {
            ASSERT_LT(i, records.size()) << "a round cut short\n" << run.out;
            const Record& r = records[i];
            const Touch& t = touches[i];
            SCOPED_TRACE("step " + std::to_string(position));
            EXPECT_EQ(r.nro, t.target) << "the step judged is the one the show lit";
            if (r.status == "Correcto") {
                EXPECT_EQ(t.module, t.target);
                EXPECT_EQ(t.verdict, 1);
                EXPECT_EQ(r.clock, "M");
                EXPECT_NEAR(r.time - (t.touchedAt - t.litAt), 0, 0.0006);
                if (position > 1) {
                    EXPECT_GT(t.litAt, touches[i - 1].touchedAt) << "armed after the touch before";
                }
            } else {
                ASSERT_EQ(r.status, "Toque equivocado");
                EXPECT_NE(t.module, t.target);
                EXPECT_EQ(t.verdict, 0);
                lost = true;
                ++errorsAt[position];
            }
        }
        if (!lost) {
            ++won;
            longest = length++;
        }
    }
    EXPECT_EQ(rounds, 4) << run.out;
    EXPECT_GT(won, 0) << run.out;
    ASSERT_FALSE(errorsAt.empty()) << "no round lost: the seed no longer tests a loss\n" << run.out;
    std::string errors;
    for (const auto& [position, count] : errorsAt)
        errors += (errors.empty() ? "" : ", ") + std::string("paso ") + std::to_string(position) +
                  " (" + std::to_string(count) + (count == 1 ? " vez)" : " veces)");
    const std::string summary =
        longest > 0 ? "ejercicio: Serie más larga repetida: " + std::to_string(longest) +
                          (longest == 1 ? " módulo" : " módulos") + " · Tiempo medio por toque: "
                    : std::string("ejercicio: Ninguna serie repetida entera · ");
    EXPECT_NE(run.out.find(summary), std::string::npos) << summary << "\n" << run.out;
    EXPECT_NE(run.out.find("· Fallos en el " + errors + "\n"), std::string::npos) << errors << "\n"
                                                                                  << run.out;
}

// Go/no-go against the modules' truth: a hit is the player's touch on a go lighting, timed by the
// module; a commission error its touch on a no-go one; a correct rejection and a miss have no
// touch behind them. The summary line counts them all.
TEST_F(PlayCommandRunTest, GoNoGoRecordsMatchTheModulesOwnTruth) {
    const fs::path truth = home / "truth.txt";
    PlayRun run = RunPlay(
        home, {"--mode",       "ir-no-ir", "--modules", "3",           "--count",         "16",
               "--between",    "0",        "--timeout", "1",           "--no-go-percent", "50",
               "--commission", "0.4",      "--miss",    "0.1",         "--seed",          "11",
               "--port",       port,       "--truth",   truth.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<Record> records = Records(run.out);
    ASSERT_EQ(records.size(), 16u) << run.out;
    std::vector<Touch> touches = Truth(truth);
    std::size_t next = 0;
    auto nextJudged = [&]() -> const Touch* {
        while (next < touches.size() && touches[next].verdict < 0)
            ++next;
        return next < touches.size() ? &touches[next++] : nullptr;
    };
    int hits = 0, misses = 0, commissions = 0, rejections = 0;
    for (const Record& r : records) {
        SCOPED_TRACE("module " + std::to_string(r.nro) + " " + r.status);
        if (r.status == "Tiempo fuera" || r.status == "No ir respetado") {
            ++(r.status == "Tiempo fuera" ? misses : rejections);
            EXPECT_EQ(r.time, -1);
            continue;
        }
        const Touch* t = nextJudged();
        ASSERT_NE(t, nullptr) << "a judged sequence with no touch behind it";
        EXPECT_EQ(t->target, r.nro);
        EXPECT_EQ(t->module, t->target) << "the player touches only the lit module here";
        if (r.status == "Correcto") {
            ++hits;
            EXPECT_EQ(t->verdict, 1);
            EXPECT_EQ(r.clock, "M");
            EXPECT_NEAR(r.time - (t->touchedAt - t->litAt), 0, 0.0006);
        } else {
            ASSERT_EQ(r.status, "Toque en no ir");
            ++commissions;
            EXPECT_EQ(t->verdict, 0) << "a touch on no ir is told it was wrong";
        }
    }
    EXPECT_EQ(nextJudged(), nullptr) << "a judged touch that no record shows";
    EXPECT_GT(hits, 0) << run.out;
    EXPECT_GT(rejections + commissions, 0) << "no no-go lighting in 16\n" << run.out;
    const std::string summary = "ejercicio: Ir: " + std::to_string(hits) + " de " +
                                std::to_string(hits + misses) +
                                " tocadas · No ir: " + std::to_string(rejections) + " de " +
                                std::to_string(rejections + commissions) + " dejadas pasar · d′ ";
    EXPECT_NE(run.out.find(summary), std::string::npos) << summary << "\n" << run.out;
}

// A duel against the modules' truth: two virtual players, each touching only its own colour, the
// second slower by its model. Each player's hits are its own touches in order, timed by the
// module; every duel gives each player a light; the summary counts them and names the winner.
TEST_F(PlayCommandRunTest, DuelRecordsMatchEachPlayersOwnTruth) {
    const fs::path truth = home / "truth.txt";
    PlayRun run = RunPlay(home, {"--mode",
                                 "duelo",
                                 "--modules",
                                 "3",
                                 "--count",
                                 "8",
                                 "--between",
                                 "0",
                                 "--timeout",
                                 "1",
                                 "--reaction-mean",
                                 "0.3",
                                 "--duel-b-reaction-mean",
                                 "0.55",
                                 "--miss",
                                 "0.15",
                                 "--seed",
                                 "5",
                                 "--duel-a-name",
                                 "Ana",
                                 "--duel-b-name",
                                 "Íñigo",
                                 "--port",
                                 port,
                                 "--truth",
                                 truth.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<Record> records = Records(run.out);
    ASSERT_EQ(records.size(), 16u) << "two lights a duel\n" << run.out;
    const std::vector<Touch> touches = Truth(truth);
    const std::string names[] = {"Ana", "Íñigo"};
    int hits[2] = {0, 0}, misses[2] = {0, 0};
    double sumMs[2] = {0, 0};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(names[p]);
        std::size_t next = 0;
        for (const Record& r : records) {
            if (r.player != names[p])
                continue;
            if (r.status == "Tiempo fuera") {
                ++misses[p];
                continue;
            }
            ASSERT_EQ(r.status, "Correcto") << run.out;
            // This player's next touch that the hub answered.
            while (next < touches.size() &&
                   (touches[next].player != p + 1 || touches[next].verdict < 0))
                ++next;
            ASSERT_LT(next, touches.size()) << "a hit with no touch of this player behind it";
            const Touch& t = touches[next++];
            EXPECT_EQ(t.module, r.nro) << "a hit is on the module this player touched";
            EXPECT_EQ(t.verdict, 1);
            EXPECT_EQ(r.clock, "M");
            EXPECT_NEAR(r.time - (t.touchedAt - t.litAt), 0, 0.0006);
            ++hits[p];
            sumMs[p] += std::round(r.time * 1000);
        }
        while (next < touches.size() &&
               (touches[next].player != p + 1 || touches[next].verdict < 0))
            ++next;
        EXPECT_EQ(next, touches.size())
            << "a touch of this player the hub answered but no hit shows";
        EXPECT_EQ(hits[p] + misses[p], 8) << "one light for each player in every duel";
    }
    for (const Record& r : records)
        EXPECT_TRUE(r.player == names[0] || r.player == names[1]) << r.player;
    ASSERT_GT(hits[0], 0);
    ASSERT_GT(hits[1], 0);
    const double meanA = sumMs[0] / hits[0], meanB = sumMs[1] / hits[1];
    EXPECT_LT(meanA, meanB) << "the slower model is the slower player";
    std::string verdict = "Empate";
    if (hits[0] != hits[1])
        verdict = "Gana " + names[hits[0] > hits[1] ? 0 : 1];
    else if (std::floor(meanA) != std::floor(meanB))
        verdict = "Gana " + names[meanA < meanB ? 0 : 1];
    auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    for (int p = 0; p < 2; ++p) {
        const std::string counts = names[p] + ": " + plural(hits[p], "acierto", "aciertos") +
                                   " · " + plural(misses[p], "omisión", "omisiones") +
                                   " · 0 errores · ";
        EXPECT_NE(run.out.find(counts), std::string::npos) << counts << "\n" << run.out;
    }
    EXPECT_NE(run.out.find(" | " + verdict + "\n"), std::string::npos) << verdict << "\n"
                                                                       << run.out;
}

TEST_F(PlayCommandRunTest, ExportWritesTheWorkbookAndTheBoardPicture) {
    const fs::path out = home / "export";
    PlayRun run = RunPlay(home, {"--mode", "colores", "--modules", "2", "--count", "3", "--between",
                                 "0", "--port", port, "--export", out.string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<fs::path> workbooks;
    // The board picture goes to the same folder, so only workbooks are collected.
    for (auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".xls")
            workbooks.push_back(entry.path());
    ASSERT_EQ(workbooks.size(), 1u) << run.out;
    EXPECT_GT(fs::file_size(workbooks[0]), 512u);
    // The board picture needs a renderer; the program says when it has none.
    if (run.out.find("sin ventana") == std::string::npos) {
        const Testing::Png picture = Testing::ReadPng(out / "arenero.png");
        // Fatal, because `share` divides by the number of pixels.
        ASSERT_GT(picture.width, 0) << run.out;
        // The board and its tiles, not an empty frame: count the pixels of each colour.
        auto share = [&](Color c) {
            int n = 0;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    n += picture.Is(static_cast<float>(x), static_cast<float>(y), c) ? 1 : 0;
            // The part of the picture in one colour, from 0 to 1. In a picture of 800 × 600, the
            // 0.10 asked of the board would be 48000 pixels.
            return static_cast<double>(n) / (picture.width * picture.height);
        };
        EXPECT_GT(share(HubLook::BoardColor), 0.10);
        EXPECT_GT(share(HubLook::TileBoard), 0.01);
    }
}

// The drill travels with the game: a go/no-go game has its sheet and its summary whatever the
// draw, also when no no-go lighting came up (where d′ cannot be told). Twenty seeds at once, each
// its own program on its own port.
TEST_F(PlayCommandRunTest, AGoNoGoGameHasItsSheetAndSummaryForEverySeed) {
    constexpr int Seeds = 20;
    auto spawn = [&](int seed) {
        const fs::path dir = home / std::to_string(seed);
        fs::create_directories(dir);
        return Testing::SpawnProgram(
            BRELLIX_PROGRAM,
            {"play", "--pods-port", "0", "--mode", "ir-no-ir", "--modules", "2", "--count", "2",
             "--seed", std::to_string(seed), "--port", std::to_string(Testing::FreeUdpPort()),
             "--export", (dir / "libro").string()},
            dir, dir / "stdout", dir / "stderr");
    };
    std::vector<pid_t> runs;
    for (int seed = 1; seed <= Seeds; ++seed)
        runs.push_back(spawn(seed));
    for (int seed = 1; seed <= Seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fs::path dir = home / std::to_string(seed);
        int status = Testing::WaitForExit(runs[static_cast<std::size_t>(seed - 1)]);
        // The port was free when drawn, but twenty programs' virtual modules take ports of the
        // same range meanwhile: a run that lost its port to one of them is run again.
        for (int again = 0;
             again < 3 && status == 1 &&
             ReadText(dir / "stderr").find("lo usa otro programa") != std::string::npos;
             ++again)
            status = Testing::WaitForExit(spawn(seed));
        ASSERT_EQ(status, 0) << ReadText(dir / "stderr");
        const std::string out = ReadText(dir / "stdout");
        EXPECT_NE(out.find("\nejercicio: Ir: "), std::string::npos) << out;
        std::vector<fs::path> books;
        for (auto& entry : fs::directory_iterator(dir / "libro"))
            if (entry.path().extension() == ".xls")
                books.push_back(entry.path());
        ASSERT_EQ(books.size(), 1u) << out;
        const fs::path names = dir / "hojas.txt";
        const std::string list =
            "/usr/bin/python3 -c \"import sys, xlrd; "
            "print('\\n'.join(xlrd.open_workbook(sys.argv[1]).sheet_names()))\" '" +
            books[0].string() + "' > '" + names.string() + "'";
        ASSERT_EQ(std::system(list.c_str()), 0) << list;
        EXPECT_NE(ReadText(names).find("\nIr - No ir\n"), std::string::npos) << ReadText(names);
    }
}

TEST_F(PlayCommandRunTest, ModulesThatNeverComeFailWithProgressAndAClearMessage) {
    // Only one of the two modules is simulated, so the second never connects, and --wait ends the
    // attempt after 1.5 s.
    PlayRun run = RunPlay(home, {"--mode", "colores", "--modules", "2", "--simulate", "1", "--wait",
                                 "1.5", "--count", "3", "--port", port});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("esperando 1 módulo…"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("No llegaron los módulos: 1 de 2 conectados"), std::string::npos)
        << run.err;
}

TEST_F(PlayCommandRunTest, ImpossibleTimesAndCountsAreRefusedWithTheScreensReasons) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // The duration of 6000 s is 100:00, just one second past the longest one allowed. The two
    // negative values check that the sign is read and refused, not taken for another option.
    const Case cases[] = {
        {{"--count", "0"}, GameSettings::CountNotPositive},
        {{"--count", "-4"}, GameSettings::CountNotPositive},
        {{"--duration", "0"}, GameSettings::DurationNotPositive},
        {{"--timeout", "0", "--count", "3"}, GameSettings::TimeoutNotPositive},
        {{"--duration", "6000"}, "La duración no puede pasar de 99:59"},
        {{"--between", "-1", "--count", "3"}, "El tiempo entre secuencias no puede ser negativo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        std::vector<std::string> args{"--mode", "colores", "--modules", "1", "--port", port};
        args.insert(args.end(), c.args.begin(), c.args.end());
        PlayRun run = RunPlay(home, args);
        // Refused options end with status 2, while a run that could not get its modules or its
        // port ends with 1.
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // The options must be checked before the hub opens its port, so the line announcing that
        // port may not appear.
        EXPECT_EQ(run.out.find("central en el puerto"), std::string::npos) << "nothing was started";
    }
}

// Names are stored, shown and written into workbooks: bytes that are no UTF-8 text are refused
// on the command line, before anything starts.
TEST_F(PlayCommandRunTest, NamesThatAreNotUtf8AreRefusedSayingSo) {
    for (const char* option : {"--duel-a-name", "--duel-b-name", "--athlete"}) {
        SCOPED_TRACE(option);
        PlayRun run = RunPlay(home, {"--mode", "duelo", "--modules", "2", "--count", "2", "--port",
                                     port, option, "Ana\xFF"});
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find("«Ana\xEF\xBF\xBD» no es texto UTF-8 válido"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("central en el puerto"), std::string::npos) << "nothing was started";
    }
}

TEST_F(PlayCommandRunTest, APortHeldByAnotherProgramFailsAtOnceWithTheReason) {
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    PlayRun run =
        RunPlay(home, {"--mode", "colores", "--modules", "2", "--count", "3", "--port", port},
                LostPort::Keep);
    ::close(holder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("El puerto " + port + " lo usa otro programa"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("esperando"), std::string::npos) << "it did not wait for modules";
}

TEST_F(PlayCommandRunTest, AGameByTimeEndsAtItsDuration) {
    PlayRun run = RunPlay(home, {"--mode", "numeros", "--modules", "2", "--duration", "2",
                                 "--between", "0", "--port", port});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The total must be exactly the duration, not the moment of the last touch.
    EXPECT_NE(run.out.find("tiempo total 00:02.000"), std::string::npos) << run.out;
    EXPECT_FALSE(Records(run.out).empty()) << run.out;
}

TEST_F(PlayCommandRunTest, TouchesFasterThanTheThresholdAreAnticipations) {
    // A player who always touches after 60 ms (later only when the machine is loaded): a false
    // start by default, not at 50 ms.
    struct Case {
        std::vector<std::string> threshold;
        const char* status;
        const char* totals;
    };
    const Case cases[] = {
        {{},
         "Anticipación",
         "0 correctas, 0 tiempos fuera, 0 toques equivocados, 3 anticipaciones"},
        {{"--anticipation-ms", "50"},
         "Correcto",
         "3 correctas, 0 tiempos fuera, 0 toques equivocados, 0 anticipaciones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::vector<std::string> args = {"--mode",         "colores", "--modules",       "2",
                                         "--count",        "3",       "--between",       "0",
                                         "--reaction-min", "0.06",    "--reaction-mean", "0.06",
                                         "--reaction-sd",  "0",       "--port",          port};
        args.insert(args.end(), c.threshold.begin(), c.threshold.end());
        PlayRun run = RunPlay(home, args);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::vector<Record> records = Records(run.out);
        ASSERT_EQ(records.size(), 3u) << run.out;
        for (const Record& r : records) {
            EXPECT_EQ(r.status, c.status) << run.out;
            EXPECT_GE(r.time, 0.0595) << "the module's own measure, kept";
            EXPECT_LT(r.time, 0.100);
            EXPECT_EQ(r.clock, "M");
        }
        EXPECT_NE(run.out.find(c.totals), std::string::npos) << run.out;
    }
    EXPECT_NE(RunPlay(home, {"--anticipation-ms", "20", "--port", port}).status, 0)
        << "outside 50-200 ms";
}

// The TCP sockets process `pid` listens on, as "address:port" (IPv6 addresses in brackets), read
// from /proc: the sockets of its namespace whose inode is one of the process's descriptors.
std::set<std::string> ListeningTcp(pid_t pid) {
    std::set<std::string> inodes;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error)) {
        std::string target = fs::read_symlink(fd.path(), error).string();
        if (target.starts_with("socket:["))
            inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<std::string> listening;
    for (const char* table : {"tcp", "tcp6"}) {
        std::ifstream rows("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string row;
        std::getline(rows, row);  // the heading
        while (std::getline(rows, row)) {
            std::istringstream fields(row);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state != "0A" || !inodes.count(inode))
                continue;
            std::string host = local.substr(0, local.find(':'));
            int port = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
            std::string address;
            if (host.size() == 8) {  // IPv4, the bytes in the machine's order
                in_addr ip{static_cast<in_addr_t>(std::stoul(host, nullptr, 16))};
                address = inet_ntoa(ip);
            } else {
                address = "[" + host + "]";
            }
            listening.insert(address + ":" + std::to_string(port));
        }
    }
    return listening;
}

// The phones' page is served only where it is asked for: nowhere when it is off, and on the one
// loopback port when it is bound there, never on every interface.
TEST(PlayPodsPage, ListensOnlyWhereAsked) {
    const fs::path home =
        fs::temp_directory_path() / ("brellix-play-pods-" + std::to_string(::getpid()));
    const std::string pods = std::to_string(Testing::FreeTcpPort());
    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::set<std::string> listening;
        std::string said;  // in the output, when not empty
    };
    for (const Case& c : {Case{"off", {"--pods-port", "0"}, {}, ""},
                          Case{"loopback",
                               {"--pods-port", pods, "--pods-bind", "127.0.0.1"},
                               {"127.0.0.1:" + pods},
                               "teléfonos: http://127.0.0.1:" + pods + "/?k="}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        fs::create_directories(home);
        std::vector<std::string> args = {
            "play",       "--modules", "1",
            "--simulate", "0",         "--wait",
            "30",         "--port",    std::to_string(Testing::FreeUdpPort())};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const fs::path out = home / "stdout";
        pid_t play = Testing::SpawnProgram(BRELLIX_PROGRAM, args, home, out, home / "stderr");
        ASSERT_GT(play, 0);
        // Bounded: it says where the hub listens once the hub screen, with its page, is open.
        const bool ready = Testing::WaitForText(out, "central en el puerto", 10);
        EXPECT_TRUE(ready) << ReadText(out) << ReadText(home / "stderr");
        EXPECT_EQ(ListeningTcp(play), c.listening);
        if (!c.said.empty()) {
            EXPECT_NE(ReadText(out).find(c.said), std::string::npos) << ReadText(out);
        }
        ::kill(play, SIGKILL);
        Testing::WaitForExit(play);
    }
    fs::remove_all(home);
}

}  // namespace
}  // namespace Brellix
