// How the viewer scales with the size of the file it shows: opening notes
// where every line starts, and a page at the far end reads only its own
// lines. The counter shows the memory the line index takes per file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/screen_cells.h"
#include "setup/text_viewer.h"
#include "ui/colour_scheme.h"

namespace {

namespace fs = std::filesystem;

// A text file of `lines` lines of some 60 characters with colour codes.
class BigFile {
  public:
    explicit BigFile(long lines) {
        path_ = fs::temp_directory_path() / ("zelmora-bench-" + std::to_string(getpid()) + "-" +
                                             std::to_string(lines) + ".TXT");
        std::ofstream out(path_, std::ios::binary);
        for (long i = 0; i < lines; ++i)
            out << "@X1FLine " << i << " @X$7of the help text, a sentence or so long.\r\n";
    }
    ~BigFile() { fs::remove(path_); }
    std::string path() const { return path_.string(); }

  private:
    fs::path path_;
};

void BM_OpenAndIndex(benchmark::State& state) {
    zelmora::set_startup_colour_scheme();
    zelmora::platform::clear_screen_cells();
    const BigFile file(state.range(0));
    zelmora::TextViewer viewer(80, 25);
    for (auto _ : state) {
        viewer.open_file(file.path());
        benchmark::DoNotOptimize(viewer.line_count());
    }
    // Four bytes of offset and one of colour per line.
    state.counters["index_bytes"] = static_cast<double>(viewer.line_count()) * 5;
}
BENCHMARK(BM_OpenAndIndex)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void BM_LastPage(benchmark::State& state) {
    zelmora::set_startup_colour_scheme();
    zelmora::platform::clear_screen_cells();
    const BigFile file(state.range(0));
    zelmora::TextViewer viewer(80, 25);
    viewer.open_file(file.path());
    for (auto _ : state) {
        viewer.handle_key(335);  // End
        viewer.handle_key(327);  // Home
    }
}
BENCHMARK(BM_LastPage)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
