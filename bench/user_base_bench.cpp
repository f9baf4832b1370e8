// How the user base scales with the size of a board: a full pass over
// USERS.DAT, as the nightly run makes, and name look-ups through the hashed
// index, as every posted reminder makes twice.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bbs/bbs_paths.h"
#include "bbs/data_files.h"
#include "bbs/user_base.h"
#include "platform/dos_path.h"
#include "tools/bbs_generator.h"

namespace {

namespace fs = std::filesystem;

// Generation and look-up both build names here, so each name the look-up benchmark asks for
// belongs to a generated user.
std::string user_name(int i) {
    return "Bench User " + std::to_string(i);
}

// A generated board with `users` users, opened as a run opens it.
class GeneratedBoard {
  public:
    explicit GeneratedBoard(int users) {
        // The process id and the user count keep concurrent runs and boards of different sizes
        // apart; remove_all clears what an interrupted run with the same id left.
        root_ = fs::temp_directory_path() /
                ("zelmora-bench-" + std::to_string(getpid()) + "-" + std::to_string(users));
        fs::remove_all(root_);
        fs::create_directories(root_);
        zelmora::bbsgen::BbsDescription board;
        board.today = {2026, 12, 22};
        for (int i = 0; i < users; ++i) {
            zelmora::bbsgen::UserSpec user;
            user.name = user_name(i);
            user.security_level = 30;
            // The argument runs from -10 to 49 and repeats after 60 users, so both signs occur at
            // either board size.
            user.expiry = zelmora::bbsgen::DateSpec::at(i % 60 - 10);
            user.last_call = zelmora::bbsgen::DateSpec::at(-(i % 7));
            board.users.push_back(user);
        }
        const auto generated = zelmora::bbsgen::write_bbs(board, root_);
        // The variable must be set before the drive map is reloaded, and both must precede
        // open_bbs_files, which works with the generated main path.
        setenv("ZELMORA_DRIVES", generated.drives.c_str(), 1);
        zelmora::platform::reload_drive_map();
        board_.paths.set_main_path(generated.main_path);
        zelmora::open_bbs_files(board_);
    }
    ~GeneratedBoard() {
        // The files are closed before their directory goes. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        zelmora::close_bbs_files(board_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    zelmora::Board& board() { return board_; }

  private:
    fs::path root_;
    zelmora::Board board_;
};

void BM_ReadEveryUser(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    // The board is built outside the timed loop, so generating it does not count.
    GeneratedBoard board(users);
    for (auto _ : state) {
        long levels = 0;
        const long count = zelmora::user_count(board.board());
        // Users are numbered from 1, so the last one is count itself.
        for (long n = 1; n <= count; ++n)
            levels += zelmora::read_user(board.board(), n).security_level();
        benchmark::DoNotOptimize(levels);
    }
    state.SetItemsProcessed(state.iterations() * users);
}
BENCHMARK(BM_ReadEveryUser)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FindUserByName(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    GeneratedBoard board(users);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmora::find_user_slot(board.board(), user_name(i)));
        // 7919 is prime and divides neither size, so the walk visits every user before repeating,
        // in scattered order: with 100 users it goes 0, 19, 38.
        i = (i + 7919) % users;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindUserByName)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
