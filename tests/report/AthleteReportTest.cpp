#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HistoryFixture.h"
#include "history/HistoryStore.h"
#include "report/AthleteReport.h"
#include "report/ReportPdf.h"
#include "support/ReportFonts.h"

namespace Brellix {
namespace {

using FR = Secuencia::FailReason;

// Sessions of Colores with 20 encendidos on a board of two tiles: `means` are each session's mean
// time, its twelve correct touches alternating 20 ms above and below it, the left tile's 10 ms
// slower than the right's.
void AddSessions(HistoryStore& store, const std::string& athlete, const std::vector<double>& means,
                 int firstDay) {
    int day = firstDay;
    for (double mean : means) {
        SessionRecord s;
        s.athlete = athlete;
        s.mode = GameMode::Colores;
        char at[48];
        std::snprintf(at, sizeof at, "2026-03-%02dT10:00:00.000Z", day++);
        s.startedAt = s.endedAt = at;
        s.totalSeconds = 60;
        s.settings = R"({"timeout_s":2,"end":"count","count":12,"modules":2})";
        s.layout = {{1, 100, 300}, {2, 620, 300}};
        ASSERT_FALSE(store.AddSession(s).IsError());
        for (int i = 0; i < 12; ++i) {
            TrialRecord t;
            t.sequence = i + 1;
            t.module = i % 2 + 1;
            t.tileX = t.module == 1 ? 100 : 620;
            t.timeMs = mean + (i % 2 ? -5 : 5) + (i % 4 < 2 ? 15 : -15);
            t.elapsedSeconds = i * 5;
            ASSERT_FALSE(store.AddTrial(s.id, t).IsError());
        }
    }
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class AthleteReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = HistoryStore::Open((folder.path / "historial.sqlite3").string());
        ASSERT_FALSE(opened.IsError()) << opened.GetError().message;
        store = opened.ReleaseValue();
        // Ana: a baseline of 450, 455, 448 ms (TE 6.0, MDC95 16.6), then six more sessions in
        // it, then a last one 38 ms faster than the baseline's 451.
        AddSessions(*store, "Ana", {450, 455, 448, 452, 449, 453, 447, 451, 450, 413}, 1);
        AddSessions(*store, "Luis", {500, 498, 503, 501}, 1);
        AddSessions(*store, "Eva", {400, 404, 399}, 1);
        AddSessions(*store, "Iker", {520}, 1);
    }

    Testing::TempFolder folder{"report"};
    std::unique_ptr<HistoryStore> store;
};

TEST_F(AthleteReportTest, SaysTheLastSessionAgainstTheBaselineAndTheSquad) {
    const auto ana = store->FindAthlete("Ana");
    ASSERT_TRUE(ana.Value());
    auto report = AthleteReport::Gather(*store, **ana, "Ana");
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    std::string page;
    for (const std::string& line : report->Lines())
        page += line + "\n";
    EXPECT_NE(page.find("Mejora real: 38 ms más rápido que su línea base"), std::string::npos)
        << page;
    EXPECT_NE(page.find("Línea base propuesta (3 sesiones): media 451 ms, error típico 6 ms"),
              std::string::npos)
        << page;
    // Left tile 10 ms slower in the last session: 418 against 408.
    EXPECT_NE(page.find("Izquierda 418 ms, derecha 408 ms: 10 ms (2.4 %) más lento a la izquierda"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Izquierda menos derecha en 10 sesiones: media +10 ms (IC 95 %: +10 a "
                        "+10 ms), más lento a la izquierda en 10 de 10: una diferencia clara"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Brinkman"), std::string::npos) << page;

    std::string squad;
    for (const std::string& line : report->SquadLines())
        squad += line + "\n";
    // Iker has one session, no baseline; the other three have one: means 451, 500.33, 401.
    EXPECT_NE(squad.find("4 atletas"), std::string::npos) << squad;
    EXPECT_NE(squad.find("3 líneas base"), std::string::npos) << squad;
    EXPECT_NE(squad.find("ICC(2,1)"), std::string::npos) << squad;
    EXPECT_NE(squad.find("Iker: 1 sesión"), std::string::npos) << squad;
}

// The baselines the coaches chose, Ana's and Luis's, are the ones the page and the squad use.
TEST_F(AthleteReportTest, TheCoachsBaselinesJudgeTheAthleteAndTheSquad) {
    const auto ana = store->FindAthlete("Ana");
    const auto luis = store->FindAthlete("Luis");
    for (const auto& [athlete, chosen] : {std::pair{**ana, std::vector<std::size_t>{6, 7, 8}},
                                          std::pair{**luis, std::vector<std::size_t>{1, 2, 3}}}) {
        std::vector<std::int64_t> ids, in;
        const auto sessions = store->AllSessions(athlete);
        ASSERT_FALSE(sessions.IsError());
        for (const SessionRecord& s : *sessions)
            ids.push_back(s.id);
        for (std::size_t i : chosen)
            in.push_back(ids[i]);
        ASSERT_FALSE(store->ChooseBaseline(ids, in).IsError());
    }
    auto report = AthleteReport::Gather(*store, **ana, "Ana");
    ASSERT_FALSE(report.IsError()) << report.GetError().message;
    std::string page;
    for (const std::string& line : report->Lines())
        page += line + "\n";
    // 447, 451, 450: differences 4, -1, SD 3.536, TE 2.5 ms; 413 is 36 ms under their 449.3.
    EXPECT_NE(page.find("Mejora real: 36 ms más rápido que su línea base"), std::string::npos)
        << page;
    EXPECT_NE(page.find("Línea base elegida (3 sesiones): media 449 ms"), std::string::npos)
        << page;
    std::string squad;
    for (const std::string& line : report->SquadLines())
        squad += line + "\n";
    // Luis's chosen 498, 503, 501 average 500.7 (the proposed 500, 498, 503 would be 500.3).
    EXPECT_NE(squad.find("Luis: 4 sesiones, última 501 ms, línea base 501 ms"), std::string::npos)
        << squad;
}

// The PDF read back as a reader reads it, and drawn as a viewer draws it.
TEST_F(AthleteReportTest, ThePdfHoldsTheSentencesAndDrawsTheTrend) {
    const auto ana = store->FindAthlete("Ana");
    auto report = AthleteReport::Gather(*store, **ana, "Ana");
    ASSERT_FALSE(report.IsError());
    const auto pdf = folder.path / "informe.pdf";
    ASSERT_FALSE(ReportPdf::Write(*report, pdf).IsError());
    const std::string text = Output("pdftotext -layout '" + pdf.string() + "' - 2>&1");
    EXPECT_NE(text.find("Ana"), std::string::npos) << text;
    EXPECT_NE(text.find("Mejora real: 38 ms más rápido que su línea base"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Equipo"), std::string::npos) << text;
    EXPECT_NE(text.find("Luis: 4 sesiones"), std::string::npos) << text;
    EXPECT_EQ(Output("pdfinfo '" + pdf.string() + "' | grep '^Pages:' | tr -s ' '"), "Pages: 2\n");

    // The first page drawn: the real change's orange dot is there.
    const std::string ppm = Output("pdftoppm -r 40 -f 1 -l 1 '" + pdf.string() + "'");
    ASSERT_GT(ppm.size(), 100u);
    // "P6 width height 255" then RGB triples, so the pixels line up with the file's end: look
    // for the mark colour (217, 89, 13).
    bool orange = false;
    for (std::size_t i = ppm.size() % 3; i + 2 < ppm.size(); i += 3) {
        const auto r = static_cast<unsigned char>(ppm[i]),
                   g = static_cast<unsigned char>(ppm[i + 1]),
                   b = static_cast<unsigned char>(ppm[i + 2]);
        if (r > 200 && g > 70 && g < 110 && b < 40)
            orange = true;
    }
    EXPECT_TRUE(orange);
}

}  // namespace
}  // namespace Brellix
