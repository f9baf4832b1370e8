#pragma once
// A generated board with ZELMORA.INI, its Settings loaded as for a run, and
// the run's state that the writers read the subscriber from.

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
#include "run/run_options.h"
#include "run/run_state.h"
#include "tests/config/settings_fixture.h"
#include "tools/bbs_generator.h"

namespace zelmora::run_test {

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
        RunOptions options;
        options.language = settings->language();
        options.conference = settings->conference();
        options.days_warning = days_warning_in_force(settings->days_warning());
        run = std::make_unique<RunState>(settings->board(), *settings, options);
        run->subscriber().record = 7;
        run->subscriber().name = "BOB BAKER";
    }
    void load() { load(description()); }

    // The run started again with other options; the subscriber and the
    // templates stay, the e-mail writer is a new one.
    void set_options(const RunOptions& options) {
        auto next = std::make_unique<RunState>(settings->board(), *settings, options);
        next->subscriber() = run->subscriber();
        for (std::size_t k = 0; k < template_kind_count; ++k) {
            const auto kind = static_cast<TemplateKind>(k);
            next->template_lines(kind) = run->template_lines(kind);
        }
        run = std::move(next);
    }
    RunOptions options_with_language(int language) const {
        RunOptions options = run->options();
        options.language = static_cast<std::int16_t>(language);
        return options;
    }
    RunOptions fake_options() const {
        RunOptions options = run->options();
        options.fake_run = true;
        return options;
    }

    std::filesystem::path mwork(const char* name) const { return bbs.mwork_dir / name; }

    bbsgen::GeneratedBbs bbs;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<RunState> run;
};

}  // namespace zelmora::run_test
