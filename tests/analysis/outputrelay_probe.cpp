// The output relay in a process of its own, for outputrelay_test.cpp: the
// relay is the process's one standard output, with a static ring and one
// thread. Standard output is the test's pipe; the test steers the probe
// over a socket and reads its reports there.
//
//   outputrelay_probe CONTROL RUN_LINES WINDOW_LINES STOP LAST AFTER
//
// CONTROL is the socket's descriptor. The probe puts a line in stdio's
// buffer, starts the relay (report 'S'), and gives RUN_LINES run lines from
// a thread of their own (report 'R' once all are given); on the test's
// first 'g' it gives WINDOW_LINES window lines, then with STOP "stop" stops
// the waits (report 'W'); once the run's lines are given, on the test's
// second 'g', it ends the relay with LAST as its last line ("-": none) and
// gives AFTER lines of each kind, which must go nowhere. Exit code 0, or
// kNoRelay.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "analysis/outputrelay.h"
#include "tests/analysis/relaylines.h"

namespace {

constexpr int kNoRelay = 2;

void tell(int control, char what) {
    while (::write(control, &what, 1) < 0) {
    }
}

// Waits for the test's next step; its end is taken for one.
void await(int control) {
    char got = 0;
    while (::read(control, &got, 1) < 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s CONTROL RUN_LINES WINDOW_LINES STOP LAST AFTER\n", argv[0]);
        return 1;
    }
    const int control = std::atoi(argv[1]);
    const int run_lines = std::atoi(argv[2]);
    const int window_lines = std::atoi(argv[3]);
    const bool stop = std::strcmp(argv[4], "stop") == 0;
    const char* last = std::strcmp(argv[5], "-") == 0 ? nullptr : argv[5];
    const int after = std::atoi(argv[6]);

    // Standard output is a pipe: stdio holds the line until the relay starts.
    std::fputs(relaylines::kBeforeTheRelay, stdout);
    std::fputc('\n', stdout);
    if (!start_output_relay()) return kNoRelay;
    tell(control, 'S');
    std::thread run([&] {
        for (int i = 0; i < run_lines; ++i) relayed_run_lines() << relaylines::run(i) << std::endl;
        tell(control, 'R');
    });
    await(control);
    for (int i = 0; i < window_lines; ++i) relay_line(relaylines::window(i));
    if (stop) stop_output_waits();
    tell(control, 'W');
    run.join();
    await(control);
    end_output_relay(last);
    for (int i = 0; i < after; ++i) {
        relay_line(relaylines::after(i));
        relayed_run_lines() << relaylines::after(i) << std::endl;
    }
    return 0;
}
