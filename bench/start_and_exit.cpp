// How long whole programs take to show their first frame and to end after it, and their peak
// memory, each program run in turn (A B C A B C ...) after one warm-up round, so a drift in the
// machine's speed falls on all of them alike.
//
//   start_and_exit [--runs N] [--timeout S] --program 'NAME|MARKER|COMMAND ARG ...' ...
//
// A program's first frame is the moment it writes a line holding MARKER (on its standard output
// or error, which are read as it writes them): brellix's "Fin de la aplicación" line after its
// last frame under --frames, the reference program's own line after its one frame. Its exit is
// from that line to the moment the process is reaped; its peak memory is the kernel's maximum
// resident set of that process (wait4). The command is split at spaces, with no shell; `env
// VAR=value program ...` gives a program its own environment. The first program is the
// reference: each other's ratios to it are taken run by run, and their median printed.
// bench/quick_start.sh runs it on brellix's start and hub screens, old binary against new.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stats/Percentile.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name, marker;
    std::vector<std::string> command;
};

struct Run {
    double firstFrameMs = NAN;  // NaN: the marker never came
    double exitMs = NAN;
    double peakMiB = NAN;
    int status = -1;
};

struct Figures {
    std::vector<double> firstFrame, exit, peak;
    std::vector<double> firstFrameRatio, exitRatio, peakRatio;
    int missed = 0;
};

std::optional<Program> Parse(const std::string& spec) {
    const auto bar = spec.find('|');
    const auto bar2 = bar == std::string::npos ? bar : spec.find('|', bar + 1);
    if (bar2 == std::string::npos)
        return std::nullopt;
    Program program{spec.substr(0, bar), spec.substr(bar + 1, bar2 - bar - 1), {}};
    std::istringstream words(spec.substr(bar2 + 1));
    for (std::string word; words >> word;)
        program.command.push_back(word);
    if (program.name.empty() || program.marker.empty() || program.command.empty())
        return std::nullopt;
    return program;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One run: spawned with both its outputs on one pipe, read until it closes, then reaped.
Run RunOnce(const Program& program, double timeoutSeconds) {
    Run run;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : program.command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        std::fprintf(stderr, "no se pudo iniciar %s\n", argv[0]);
        return run;
    }
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(timeoutSeconds));
    std::string seen;
    bool killed = false;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);  // our own child, by its id
            killed = true;
            break;
        }
        pollfd out{pipeEnds[0], POLLIN, 0};
        if (::poll(&out, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;  // every copy of the write end is closed: the program is ending
        if (std::isnan(run.firstFrameMs)) {
            seen.append(buffer, static_cast<std::size_t>(got));
            if (seen.find(program.marker) != std::string::npos)
                run.firstFrameMs = Milliseconds(Clock::now() - start);
        }
    }
    ::close(pipeEnds[0]);
    rusage usage{};
    int status = 0;
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double endMs = Milliseconds(Clock::now() - start);
    run.status = killed ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (!std::isnan(run.firstFrameMs) && !killed)
        run.exitMs = endMs - run.firstFrameMs;
    else
        run.firstFrameMs = NAN;
    return run;
}

void Row(const char* what, std::vector<double> values, const char* unit, int decimals) {
    std::sort(values.begin(), values.end());
    std::span<const double> sorted(values);
    if (sorted.empty()) {
        std::printf("  %-22s sin datos\n", what);
        return;
    }
    std::printf("  %-22s %9.*f %9.*f %9.*f  %s\n", what, decimals, sorted.front(), decimals,
                *Brellix::PercentileOfSorted(sorted, 0.5), decimals, sorted.back(), unit);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Primer fotograma, salida y memoria de programas enteros, por turnos"};
    int runs = 10;
    double timeout = 30;
    std::vector<std::string> specs;
    app.add_option("--runs", runs, "Ejecuciones contadas de cada programa")
        ->check(CLI::Range(1, 200));
    app.add_option("--timeout", timeout, "Segundos como máximo por ejecución")
        ->check(CLI::Range(1.0, 600.0));
    app.add_option("--program", specs, "NOMBRE|MARCA|ORDEN ARG ... (el primero es la referencia)")
        ->required();
    CLI11_PARSE(app, argc, argv);

    std::vector<Program> programs;
    for (const std::string& spec : specs) {
        auto program = Parse(spec);
        if (!program) {
            std::fprintf(stderr, "programa mal dado (NOMBRE|MARCA|ORDEN): %s\n", spec.c_str());
            return 2;
        }
        programs.push_back(*program);
    }
    std::vector<Figures> figures(programs.size());
    for (int round = -1; round < runs; ++round) {  // round -1: the warm-up
        std::vector<Run> results;
        for (const Program& program : programs)
            results.push_back(RunOnce(program, timeout));
        if (round < 0)
            continue;
        const Run& reference = results.front();
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Run& r = results[i];
            Figures& f = figures[i];
            if (std::isnan(r.firstFrameMs) || r.status != 0) {
                ++f.missed;
                continue;
            }
            f.firstFrame.push_back(r.firstFrameMs);
            f.exit.push_back(r.exitMs);
            f.peak.push_back(r.peakMiB);
            if (!std::isnan(reference.firstFrameMs) && reference.status == 0) {
                f.firstFrameRatio.push_back(r.firstFrameMs / reference.firstFrameMs);
                f.exitRatio.push_back(r.exitMs / reference.exitMs);
                f.peakRatio.push_back(r.peakMiB / reference.peakMiB);
            }
        }
    }
    std::printf("%d ejecuciones contadas de cada programa, por turnos; referencia: %s\n", runs,
                programs.front().name.c_str());
    std::printf("  %-22s %9s %9s %9s\n", "", "mín", "mediana", "máx");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Figures& f = figures[i];
        std::printf("%s\n", programs[i].name.c_str());
        Row("primer fotograma", f.firstFrame, "ms", 1);
        Row("salida", f.exit, "ms", 1);
        Row("memoria máxima", f.peak, "MiB", 1);
        if (i > 0) {
            Row("primer fotograma / ref", f.firstFrameRatio, "×", 2);
            Row("salida / ref", f.exitRatio, "×", 2);
            Row("memoria / ref", f.peakRatio, "×", 2);
        }
        if (f.missed > 0)
            std::printf("  %d ejecuciones sin marca, con error o cortadas: no cuentan\n", f.missed);
    }
    return 0;
}
