// zelmora-benchboard: writes a large board for the run benchmarks, with the
// mix of subscribers a busy BBS has on an ordinary day, so that a run posts
// e-mail, writes bulletins and re-reads the log as it would in real use.
//
// Pay level 30 and above, 15 days of warning, e-mail into conference 2. For
// every thousand users (spread over the file, not in runs):
//    20  on the first day of the warning window (e-mail and logon bulletins)
//    30  inside the window and called since yesterday (logon bulletins)
//     5  expired yesterday (expired bulletins)
//   545  other subscribers, expiry anywhere in a year either side of today
//        (good standing, warnings skipped, expired before, a few who called
//        after their subscription ran out)
//     2  with an expiry date the BBS garbled
//    98  lapsed callers at the new-user level with an old expiry date
//   300  callers who never subscribed (no expiry date)
// User 1 is the sysop, who sends the e-mail. Only the first 65,521 users fit
// into the name indexes; the others are not indexed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/bbs_generator.h"
#include "tools/civil_day.h"

namespace fs = std::filesystem;
using namespace zelmora::bbsgen;

namespace {

void usage(std::FILE* to) {
    std::fputs(
        "Usage: zelmora-benchboard --users N --today YYYY-MM-DD DIRECTORY\n"
        "Writes a benchmark BBS with N users into DIRECTORY (drive C:).\n",
        to);
}

bool parse_day(const char* text, Ymd& out) {
    return parse_iso_day(text, 1990, 9999, out);
}

// A small deterministic generator, so that every board of a size is the same.
class Random {
  public:
    explicit Random(unsigned long long seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    unsigned long long next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    long between(long low, long high) {  // inclusive
        return low + static_cast<long>(next() % static_cast<unsigned long long>(high - low + 1));
    }

  private:
    unsigned long long state_;
};

const char* const first_names[] = {
    "Adam",   "Alice", "Amber",  "Andrew", "Anna",   "Arthur", "Barbara", "Ben",    "Betty",
    "Brian",  "Carl",  "Carol",  "Chris",  "Claire", "Dan",    "Diana",   "Donald", "Dora",
    "Edgar",  "Edith", "Emma",   "Eric",   "Fay",    "Felix",  "Fiona",   "Frank",  "Gail",
    "George", "Gina",  "Glenn",  "Hank",   "Helen",  "Hugo",   "Ida",     "Ian",    "Irma",
    "Jack",   "Jane",  "Joan",   "Joe",    "Karen",  "Keith",  "Kim",     "Kurt",   "Laura",
    "Leo",    "Linda", "Lou",    "Mark",   "Mary",   "Mike",   "Nancy",   "Neil",   "Nora",
    "Olga",   "Oscar", "Paul",   "Pearl",  "Peter",  "Quinn",  "Rachel",  "Ralph",  "Rita",
    "Roger",  "Ruth",  "Sally",  "Sam",    "Sarah",  "Ted",    "Tina",    "Tom",    "Ursula",
    "Victor", "Vera",  "Walter", "Wendy",  "Xavier", "Yvonne", "Zach",    "Zoe",
};
const char* const name_starts[] = {
    "Ash", "Bar",  "Black", "Brook", "Cald", "Carr", "Crom",  "Dal",   "Dun",  "East", "Fair",
    "Fen", "Gold", "Green", "Hal",   "Hart", "Hay",  "Kings", "Lang",  "Marl", "Mil",  "Nor",
    "Oak", "Pen",  "Red",   "Ros",   "Sand", "Shel", "Stan",  "Thorn", "Wal",  "West",
};
const char* const name_ends[] = {
    "bridge", "burn",  "by",    "combe", "dale", "field", "ford", "gate",
    "ham",    "hill",  "hurst", "ley",   "low",  "mere",  "more", "ridge",
    "stead",  "stone", "ton",   "well",  "wick", "win",   "wood", "worth",
};
constexpr long first_count = sizeof first_names / sizeof *first_names;
constexpr long start_count = sizeof name_starts / sizeof *name_starts;
constexpr long end_count = sizeof name_ends / sizeof *name_ends;
constexpr long name_space = first_count * 26 * start_count * end_count;

// Distinct names for distinct i < name_space: a step through the name space
// that is coprime with its size visits every name once.
std::string user_name(long i) {
    constexpr long step = 7919;  // a prime that divides none of the counts
    long k = (i * step) % name_space;
    std::string name = first_names[k % first_count];
    k /= first_count;
    name += ' ';
    name += static_cast<char>('A' + k % 26);
    name += ". ";
    k /= 26;
    name += name_starts[k % start_count];
    k /= start_count;
    name += name_ends[k % end_count];
    return name;
}

BbsDescription board(long users, const Ymd& today) {
    BbsDescription d;
    d.today = today;
    d.bbs_name = "The Benchmark Board";
    d.sysop_name = "Sam Sysop";
    d.message_counter = 1200;
    d.conferences = {ConferenceSpec::named("Main Board"), ConferenceSpec::named("Subscribers")};
    d.conferences[1].last_message = 5000;
    d.file_areas = 4;
    d.users.reserve(static_cast<std::size_t>(users));

    Random random(static_cast<unsigned long long>(users));
    for (long n = 1; n <= users; ++n) {
        UserSpec u;
        if (n == 1) {
            u.name = d.sysop_name;
            u.security_level = 100;
            u.last_call = DateSpec::at(0);
            d.users.push_back(u);
            continue;
        }
        u.name = user_name(n);
        u.indexed = n <= index_slot_count;
        u.security_level = static_cast<std::int16_t>(30 + 10 * random.between(0, 2));
        const long bucket = (n * 383) % 1000;  // 383 is coprime with 1000: every bucket, spread
        if (bucket < 20) {                     // first day of the window
            u.expiry = DateSpec::at(15);
            u.last_call = DateSpec::at(-random.between(0, 40));
        } else if (bucket < 50) {  // inside the window, called since yesterday
            u.expiry = DateSpec::at(random.between(0, 14));
            u.last_call = DateSpec::at(-random.between(0, 1));
        } else if (bucket < 55) {  // expired yesterday
            u.expiry = DateSpec::at(-1);
            u.last_call = DateSpec::at(-random.between(2, 60));
        } else if (bucket < 600) {
            long expiry = random.between(-365, 365);
            // The days with mail and bulletins have their own buckets.
            if (expiry == -1 || (expiry >= 0 && expiry <= 15)) expiry += 17;
            u.expiry = DateSpec::at(expiry);
            long last_call = -random.between(0, 90);
            // Inside the window only those of the bucket above have called lately.
            if (expiry <= 15 && last_call > -2) last_call = -2;
            // Most callers stop calling when their subscription ends.
            if (expiry < -1 && random.between(0, 19) != 0)
                last_call = expiry - random.between(1, 30);
            u.last_call = DateSpec::at(last_call);
        } else if (bucket < 602) {
            u.expiry = DateSpec::raw("13-45-96");
            u.last_call = DateSpec::at(-random.between(0, 30));
        } else if (bucket < 700) {  // lapsed
            u.security_level = 10;
            u.expiry = DateSpec::at(-random.between(366, 1500));
            u.last_call = DateSpec::at(-random.between(0, 400));
        } else {  // never subscribed
            u.security_level = 10;
            u.last_call = DateSpec::at(-random.between(0, 700));
        }
        u.messages_posted = static_cast<std::int32_t>(random.between(0, 900));
        u.flags = static_cast<std::uint16_t>(random.between(0, 1023));
        d.users.push_back(std::move(u));
    }

    d.ini = IniSpec{};
    d.ini->global = {{"Sysop", d.sysop_name},
                     {"System", d.bbs_name},
                     {"Node Main", "C:\\TRIBBS"},
                     {"Pay Level", "30+"},
                     {"Automated Message Conference", "2"}};
    d.ini->product = {{"Days Warning", "15"},
                      {"Language", "0"},
                      {"Message", "C:\\ZELMORA\\REMIND.MSG"},
                      {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},
                      {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
                      {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},
                      {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
                      {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"},
                      {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"}};

    // An e-mail template of 30 lines that uses most of the codes.
    std::vector<std::string> mail = {
        "Dear @FIRST@,",
        "",
        "this is a friendly reminder from @BOARDNAME@ about your subscription.",
        "Our records show that it runs out on @EXPIRYFULLDATE@, a @EXPIRYDOW@,",
        "which is @DAYSLEFT@ days from today (@FULLDATE@).",
        "",
        "    Name on file ......... @USER:30@ (@LAST@)",
        "    Subscription ends .... @EXPIRYDATE@ (@EXPIRYMONTHNAME@ @EXPIRYFULLYEAR@)",
        "    Days remaining ....... @DAYSLEFT:-6@",
        "    Reminder sent ........ @DATE@ at @TIME@ (@ARMYTIME@)",
        "",
        "To renew, log on, choose Subscriptions from the main menu and follow",
        "the prompts. Renewals are credited within a day. If you pay by mail,",
        "please allow a week for the letter to arrive and write your user name",
        "@USER@ on the cheque so that we can find your account.",
        "",
        "Rates for @FULLYEAR@:",
        "    Three months ......... 15.00",
        "    Six months ........... 27.00",
        "    Twelve months ........ 50.00",
        "",
        "If your subscription lapses you keep your mail and your files, but",
        "the subscriber conferences and the download areas close until you",
        "renew. Nothing is deleted.",
        "",
        "Questions? Leave a comment to @SYSOPNAME@ or page the sysop on line.",
        "",
        "Thank you for supporting @BOARDNAME@!",
        "",
        "@SYSOPNAME@, @MONTHNAME@ @YEAR@",
    };
    const std::string esc = "\x1b";
    auto bulletin = [&](const std::string& verb, const std::string& colour) {
        return std::vector<std::string>{
            esc + "[2J" + esc + "[1;" + colour + "m" + "@COL:20@*** SUBSCRIPTION NOTICE ***" + esc +
                "[0m",
            "",
            "  @USER@, your subscription to @BOARDNAME@ " + verb + " on @EXPIRYFULLDATE@.",
            "  Days left: @DAYSLEFT@          Today: @DOW@, @FULLDATE@",
            "",
            "  Choose Subscriptions from the main menu to renew, or leave",
            "  a comment to @SYSOPNAME@.",
            "",
        };
    };
    auto bbs_bulletin = [&](const std::string& verb) {
        return std::vector<std::string>{
            "@X0E@COL:20@*** SUBSCRIPTION NOTICE ***@X07",
            "",
            "  @X0F@USER@@X07, your subscription to @BOARDNAME@ " + verb + " on @EXPIRYDATE@.",
            "  Days left: @X0C@DAYSLEFT:-5@@X07    Today: @DOW@, @FULLDATE@",
            "",
            "  Choose Subscriptions from the main menu to renew.",
            "",
        };
    };
    auto rip_bulletin = [&](const std::string& verb) {
        return std::vector<std::string>{
            "!|*|w0000271610|c0F|Y00000100|@0A0A@USER@, your subscription " + verb +
                " on @EXPIRYDATE@.",
            "!|@0A1A Days left: @DAYSLEFT@|#|#|#",
        };
    };
    d.text_files = {
        {"ZELMORA\\REMIND.MSG", mail},
        {"ZELMORA\\LOGON.ANS", bulletin("ends", "33")},
        {"ZELMORA\\LOGON.BBS", bbs_bulletin("ends")},
        {"ZELMORA\\LOGON.RIP", rip_bulletin("ends")},
        {"ZELMORA\\EXPIRED.ANS", bulletin("ended", "31")},
        {"ZELMORA\\EXPIRED.BBS", bbs_bulletin("ended")},
        {"ZELMORA\\EXPIRED.RIP", rip_bulletin("ended")},
    };
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    long users = -1;
    Ymd today{};
    bool have_today = false;
    const char* directory = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--users") == 0 && i + 1 < argc) {
            char* end = nullptr;
            users = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || users < 1 || users > name_space) users = -1;
        } else if (std::strcmp(argv[i], "--today") == 0 && i + 1 < argc) {
            have_today = parse_day(argv[++i], today);
        } else if (argv[i][0] != '-' && directory == nullptr) {
            directory = argv[i];
        } else {
            usage(stderr);
            return 2;
        }
    }
    if (users < 1 || !have_today || directory == nullptr) {
        usage(stderr);
        return 2;
    }
    try {
        const GeneratedBbs bbs = write_bbs(board(users, today), fs::path(directory));
        std::printf("ZELMORA_DRIVES=%s\nINI=%s\n", bbs.drives.c_str(), bbs.ini_path.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zelmora-benchboard: %s\n", e.what());
        return 1;
    }
    return 0;
}
