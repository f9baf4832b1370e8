#pragma once
// A generated board with ZELMORA.INI, its Settings loaded as for a run, and a
// stand-in for the run that the writers read the subscriber from.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bbs/data_files.h"
#include "config/settings.h"
#include "platform/headless.h"
#include "platform/retry_wait.h"
#include "run/message_writer.h"
#include "run/run_state.h"
#include "tests/config/settings_fixture.h"
#include "tools/bbs_generator.h"

namespace zelmora::run_test {

// The run as the writers see it; tests set what they are about.
class TestRun : public RunState {
  public:
    explicit TestRun(const Settings& settings) : settings_(settings) { today_.set_to_today(); }

    const Settings& settings() const override { return settings_; }
    const CalendarDate& today() const override { return today_; }
    std::uint32_t current_record() const override { return record; }
    const CurrentSubscriber& subscriber() const override { return who; }
    bool fake_run() const override { return fake; }
    const std::vector<std::string>& template_lines(TemplateKind kind) const override {
        return templates[static_cast<std::size_t>(kind)];
    }
    MessageWriter& message_writer() override {
        if (!writer) writer = std::make_unique<MessageWriter>();
        return *writer;
    }
    void set_init_error(int code) override { init_error = code; }
    void note_bulletin_failure(std::string_view line) override { failures.emplace_back(line); }
    RunRecorder* recorder() override { return nullptr; }
    void note_unwritten(std::string_view line) override { failures.emplace_back(line); }
    void note_in_log(std::string_view line) override { logged.emplace_back(line); }

    std::vector<std::string>& lines(TemplateKind kind) {
        return templates[static_cast<std::size_t>(kind)];
    }

    CurrentSubscriber who;
    std::uint32_t record = 7;
    bool fake = false;
    std::array<std::vector<std::string>, template_kind_count> templates;
    std::unique_ptr<MessageWriter> writer;
    int init_error = 0;
    std::vector<std::string> failures;
    std::vector<std::string> logged;

  private:
    const Settings& settings_;
    CalendarDate today_;
};

class RunFixture : public testing::SettingsTest {
  protected:
    void SetUp() override {
        testing::SettingsTest::SetUp();
        platform::set_retry_interval(std::chrono::milliseconds(1));
        platform::force_headless(true);
    }
    void TearDown() override {
        run.reset();
        settings.reset();
        platform::reset_headless();
        platform::reset_retry_interval();
        testing::SettingsTest::TearDown();
    }

    // A board of three users (Sam Sysop, the sysop; Bob Baker; Ann Able) and
    // two conferences, the second with 41 messages so far.
    static bbsgen::BbsDescription description() {
        bbsgen::BbsDescription d;
        d.today = {2024, 3, 15};
        d.bbs_name = "Night Owl BBS";
        d.sysop_name = "Sam Sysop";
        bbsgen::UserSpec sam;
        sam.name = "Sam Sysop";
        sam.security_level = 100;
        bbsgen::UserSpec bob;
        bob.name = "Bob Baker";
        bob.security_level = 30;
        bbsgen::UserSpec ann;
        ann.name = "Ann Able";
        ann.security_level = 30;
        d.users = {sam, bob, ann};
        auto second = bbsgen::ConferenceSpec::named("Subscribers");
        second.last_message = 41;
        d.conferences = {bbsgen::ConferenceSpec::named("Main Board"), second};
        bbsgen::IniSpec ini;
        ini.global = {{"Sysop", "Sam Sysop"},
                      {"System", "Night Owl BBS"},
                      {"Automated Message Conference", "2"}};
        ini.product = {{"Message", "MAIL.TXT"}};
        d.ini = ini;
        return d;
    }

    // Writes the board and loads the settings from it.
    void load(const bbsgen::BbsDescription& d) {
        bbs = make_bbs(d);
        settings = std::make_unique<Settings>(program_in("ZELMORA"), "");
        ASSERT_EQ(settings->status(), SettingsStatus::loaded);
        run = std::make_unique<TestRun>(*settings);
        run->who.name = "BOB BAKER";
    }
    void load() { load(description()); }

    std::filesystem::path mwork(const char* name) const { return bbs.mwork_dir / name; }

    bbsgen::GeneratedBbs bbs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TestRun> run;
};

}  // namespace zelmora::run_test
