// The @-code expander on any template line, for a subscriber whose name and
// numbers come from the input too. Whatever the line, the expansion fits
// the output area it was given (capacity - 1 characters), and expanding the
// same line again gives the same text.
//
// Input: a capacity byte, the days-left and days-since-last-call bytes, the
// subscriber's name up to a 0xFF byte, then the template line.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "run/message_writer.h"
#include "run/run_state.h"
#include "run/template_expander.h"
#include "tools/bbs_generator.h"

namespace {

namespace fs = std::filesystem;

class FuzzRun : public zelmora::RunState {
  public:
    explicit FuzzRun(const zelmora::Settings& settings) : settings_(settings) {
        today_.set(3, 15, 2026);
    }
    const zelmora::Settings& settings() const override { return settings_; }
    const zelmora::CalendarDate& today() const override { return today_; }
    std::uint32_t current_record() const override { return 7; }
    const zelmora::CurrentSubscriber& subscriber() const override { return who; }
    bool fake_run() const override { return true; }
    const std::vector<std::string>& template_lines(zelmora::TemplateKind) const override {
        return none_;
    }
    zelmora::MessageWriter& message_writer() override {
        if (!writer_) writer_ = std::make_unique<zelmora::MessageWriter>();
        return *writer_;
    }
    void set_init_error(int) override {}
    void note_bulletin_failure(std::string_view) override {}
    zelmora::RunRecorder* recorder() override { return nullptr; }
    void note_unwritten(std::string_view) override {}
    void note_in_log(std::string_view) override {}

    zelmora::CurrentSubscriber who;

  private:
    const zelmora::Settings& settings_;
    zelmora::CalendarDate today_;
    std::vector<std::string> none_;
    std::unique_ptr<zelmora::MessageWriter> writer_;
};

fs::path g_board;

void remove_board() {
    std::error_code ignored;
    fs::remove_all(g_board, ignored);
}

// One generated board for the whole run of the fuzzer.
FuzzRun& run() {
    static FuzzRun* r = [] {
        std::string pattern = (fs::temp_directory_path() / "zelmora-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        g_board = pattern;
        std::atexit(remove_board);
        zelmora::bbsgen::BbsDescription d;
        d.today = {2026, 3, 15};
        d.ini = zelmora::bbsgen::IniSpec{};
        const auto board = zelmora::bbsgen::write_bbs(d, g_board);
        ::setenv("ZELMORA_DRIVES", board.drives.c_str(), 1);
        auto* settings =
            new zelmora::Settings((g_board / "ZELMORA" / "zelmora").string(), board.ini_path);
        return new FuzzRun(*settings);
    }();
    return *r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    FuzzRun& r = run();
    const std::size_t capacity = 1 + data[0];
    r.who.days_left = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]) * 7);
    r.who.days_since_last_call = static_cast<std::int16_t>(data[2]);
    r.who.security_level = 30;
    r.who.expiry_date.set(3, 30, 2026);
    r.who.last_call_date.set(3, 13, 2026);
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t split = rest.find('\xFF');
    r.who.name = std::string(rest.substr(0, std::min<std::size_t>(split, 60)));
    const std::string_view line =
        split == std::string_view::npos ? std::string_view{} : rest.substr(split + 1);

    zelmora::TemplateExpander expander(&r);
    const std::string first = expander.expand(line, capacity);
    if (first.size() > capacity - 1) std::abort();
    if (expander.expand(line, capacity) != first) std::abort();
    return 0;
}
