// The user time a run spends on each record apart from its file work: the
// classification, the log's entry and the log's composition, and the run
// screen's line where a terminal shows it. Over 65,521 records held in
// memory with the benchmark board's mix of users (bench/bench_board.cpp),
// so that what is measured is the arithmetic and the text, never a read.
// Each benchmark reports its time per record ("per_record").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bbs/user_record.h"
#include "platform/headless.h"
#include "platform/screen_cells.h"
#include "run/calendar_date.h"
#include "run/classified_user.h"
#include "run/run_screen.h"
#include "run/subscriber_classification.h"
#include "run/subscriber_status.h"
#include "run/transaction_log.h"

namespace {

using namespace zelmora;

constexpr int record_count = 65521;

// The benchmark board's day and settings: pay level 30 and above, 15 days
// of warning.
CalendarDate bench_today() {
    return CalendarDate(12, 24, 2026);
}

ClassificationRules bench_rules() {
    ClassificationRules rules;
    rules.pay_level = 30;
    rules.and_above = true;
    rules.days_warning = 15;
    rules.today_day_number = bench_today().day_number();
    return rules;
}

void put_text(UserRecord& user, std::size_t at, const std::string& text) {
    std::memcpy(user.bytes.data() + at, text.data(), text.size());
}

std::string bbs_date(std::int32_t day_number) {
    CalendarDate date;
    date.set_from_day_number(day_number);
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month(), date.day(), date.year() % 100);
    return text;
}

// The mix of every thousand users, as the benchmark board has it.
std::vector<UserRecord> bench_users() {
    const std::int32_t today = bench_today().day_number();
    std::vector<UserRecord> users(record_count);
    for (int i = 0; i < record_count; ++i) {
        UserRecord& user = users[static_cast<std::size_t>(i)];
        const int kind = (i * 389) % 1000;  // spread over the file, not in runs
        put_text(user, user_layout::name,
                 "Bench Q. User" + std::to_string(i) + (i % 3 == 0 ? "combe" : ""));
        std::int16_t level = 30;
        std::string expiry;
        std::int32_t last_call = today - 30 - i % 200;
        if (kind < 20) {
            expiry = bbs_date(today + 15);
        } else if (kind < 50) {
            expiry = bbs_date(today + 1 + i % 14);
            last_call = today - 1;
        } else if (kind < 55) {
            expiry = bbs_date(today - 1);
        } else if (kind < 600) {
            expiry = bbs_date(today - 365 + (i * 7) % 730);
        } else if (kind < 602) {
            expiry = "13-45-96";
        } else if (kind < 700) {
            level = 10;
            expiry = bbs_date(today - 400 - i % 300);
        } else {
            level = 10;
        }
        std::memcpy(user.bytes.data() + user_layout::security_level, &level, sizeof level);
        put_text(user, user_layout::expiry, expiry);
        put_text(user, user_layout::last_call, bbs_date(last_call));
    }
    return users;
}

const std::vector<UserRecord>& users() {
    static const std::vector<UserRecord> all = bench_users();
    return all;
}

void per_record(benchmark::State& state) {
    state.counters["per_record"] = benchmark::Counter(
        record_count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Classify(benchmark::State& state) {
    const ClassificationRules rules = bench_rules();
    for (auto _ : state) {
        for (int i = 0; i < record_count; ++i) {
            ClassifiedUser user = classify_user(static_cast<std::uint32_t>(i + 1),
                                                users()[static_cast<std::size_t>(i)], rules);
            benchmark::DoNotOptimize(user);
        }
    }
    per_record(state);
}
BENCHMARK(BM_Classify)->Unit(benchmark::kMillisecond);

LogReport empty_report() {
    LogReport report;
    report.header.today = bench_today();
    report.header.settings_path = "C:\\ZELMORA\\ZELMORA.INI";
    report.header.pay_level = 30;
    report.header.and_above = true;
    report.header.days_warning = 15;
    report.header.language = "Default";
    return report;
}

// What the run does for every record and for the log: classify, count,
// hold the log's entry, and at the end compose the log's lines.
void BM_ClassifyAndLog(benchmark::State& state) {
    const ClassificationRules rules = bench_rules();
    for (auto _ : state) {
        LogReport report = empty_report();
        StatusCounters counters;
        for (int i = 0; i < record_count; ++i) {
            const ClassifiedUser user = classify_user(static_cast<std::uint32_t>(i + 1),
                                                      users()[static_cast<std::size_t>(i)], rules);
            report.add(user);
            counters.bump(user.classification.status);
        }
        report.total_records = record_count;
        std::vector<std::string> lines = compose_log(report);
        benchmark::DoNotOptimize(lines);
    }
    per_record(state);
}
BENCHMARK(BM_ClassifyAndLog)->Unit(benchmark::kMillisecond);

// The log's composition alone, from a report already filled.
void BM_ComposeLog(benchmark::State& state) {
    const ClassificationRules rules = bench_rules();
    LogReport report = empty_report();
    for (int i = 0; i < record_count; ++i) {
        report.add(classify_user(static_cast<std::uint32_t>(i + 1),
                                 users()[static_cast<std::size_t>(i)], rules));
    }
    report.total_records = record_count;
    for (auto _ : state) {
        std::vector<std::string> lines = compose_log(report);
        benchmark::DoNotOptimize(lines);
    }
    per_record(state);
}
BENCHMARK(BM_ComposeLog)->Unit(benchmark::kMillisecond);

// The run screen's line and scroll for every record, as a run at a terminal
// draws them: the lines are kept, and drawn into the cells once a frame, here
// every 2,048 records (at 30 frames a second a run lists some 3,000 users a
// frame). The frames sent to the terminal are not part of it.
void BM_RunScreen(benchmark::State& state) {
    platform::force_headless(false);
    const ClassificationRules rules = bench_rules();
    std::vector<ClassifiedUser> classified;
    for (int i = 0; i < record_count; ++i) {
        classified.push_back(classify_user(static_cast<std::uint32_t>(i + 1),
                                           users()[static_cast<std::size_t>(i)], rules));
    }
    for (auto _ : state) {
        RunScreen screen;
        StatusCounters counters;
        screen.show(counters);
        std::size_t n = 0;
        for (const ClassifiedUser& user : classified) {
            counters.bump(user.classification.status);
            screen.show_subscriber(user, counters);
            screen.advance();
            if (++n % 2048 == 0) platform::paint_pending();
        }
        benchmark::DoNotOptimize(platform::screen_cells().data());
    }
    platform::reset_headless();
    per_record(state);
}
BENCHMARK(BM_RunScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
