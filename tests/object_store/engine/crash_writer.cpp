// A helper process for the crash-safety test: opens the test store in the
// folder given and puts rows in one write transaction, telling its parent on
// standard output how far it got, so that the parent can kill it there.
//
//   store_crash_writer <folder> <rows> mid     stops halfway through the put and waits
//   store_crash_writer <folder> <rows> commit  puts every row, says so, commits, waits
#include "test_entities.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace korvane::store;
    if (argc != 4) {
        return 2;
    }
    const std::string mode = argv[3];
    const long rows = std::strtol(argv[2], nullptr, 10);
    auto store = Store::open(argv[1], 0, test::testModel());
    auto box = store->box<test::Item>();
    store->runInWriteTx([&] {
        for (long i = 0; i < rows; ++i) {
            test::Item item;
            item.key = "crash-" + std::to_string(i);
            item.note = std::string(200, 'x');
            box.put(item);
            if (mode == "mid" && i == rows / 2) {
                std::puts("M");
                std::fflush(stdout);
                for (;;) {
                    ::pause();
                }
            }
        }
        std::puts("C");
        std::fflush(stdout);
    });
    std::puts("D");
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
