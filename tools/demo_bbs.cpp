#include "tools/demo_bbs.h"

namespace zelmora::bbsgen {
namespace {

UserSpec user(std::string name, std::int16_t level, DateSpec expiry, DateSpec last_call,
              std::string alias = {}) {
    UserSpec u;
    u.name = std::move(name);
    u.alias = std::move(alias);
    u.security_level = level;
    u.expiry = std::move(expiry);
    u.last_call = std::move(last_call);
    return u;
}

}  // namespace

BbsDescription demo_description(const Ymd& today) {
    BbsDescription d;
    d.today = today;
    d.bbs_name = "The Demo Board";
    d.sysop_name = "Sam Sysop";
    d.message_counter = 120;
    const auto at = DateSpec::at;
    // Pay level 30 and above, 15 days of warning: the comment names the
    // category each user falls into on the chosen day.
    d.users = {
        user("Sam Sysop", 100, DateSpec::none(), at(0), "Sysop"),     // expiry exempt
        user("Alice Archer", 30, at(90), at(-3)),                     // good standing
        user("Bob Baker", 30, at(15), at(-5), "Bobby"),               // warned, window opens
        user("Carol Cooper", 40, at(7), at(-1)),                      // warned, called yesterday
        user("Dave Dyer", 30, at(10), at(-4)),                        // warning skipped
        user("Erin Evans", 30, at(-1), at(-2)),                       // expired today
        user("Frank Fisher", 30, at(-20), at(-25)),                   // expired prior to today
        user("Grace Gardner", 30, at(-10), at(-3)),                   // invalid security level
        user("Henry Hunter", 30, DateSpec::raw("13-45-96"), at(-6)),  // invalid expiry date
        user("Irene Ives", 10, DateSpec::none(), at(-8)),             // not a subscriber
        user("Jack Joiner", 50, at(200), at(-30), "Jumping Jack"),    // good standing
        user("Kate Keller", 30, at(0), at(0)),                        // warned, expires today
        // More of every kind, so that each category of the log has a few.
        user("Larry Lang", 30, at(15), at(-40)),                      // warned, window opens
        user("Mona Miller", 35, at(3), at(0)),                        // warned, called today
        user("Ned North", 30, at(12), at(-1)),                        // warned, called yesterday
        user("Olga Olsen", 30, at(5), at(-10)),                       // warning skipped
        user("Paul Price", 30, at(1), at(-2)),                        // warning skipped
        user("Quinn Quade", 30, at(14), DateSpec::none()),            // warning skipped
        user("Rosa Reyes", 30, at(-1), at(-9)),                       // expired today
        user("Stan Stone", 45, at(-1), at(-1)),                       // expired today
        user("Tina Turner", 30, at(-2), at(-30)),                     // expired prior to today
        user("Uma Upton", 30, at(-100), at(-120)),                    // expired prior to today
        user("Victor Vance", 30, at(-45), at(-50)),                   // expired prior to today
        user("Wendy Wu", 30, at(-5), at(-1)),                         // invalid security level
        user("Xavier Xu", 40, at(-30), at(-2)),                       // invalid security level
        user("Yvonne Young", 30, DateSpec::raw("02-30-24"), at(-3)),  // invalid expiry date
        user("Zack Zimmer", 30, DateSpec::raw("99-99-99"), at(-7)),   // invalid expiry date
        user("Amy Adler", 60, DateSpec::none(), at(-2)),              // expiry exempt
        user("Ben Brody", 30, DateSpec::none(), at(-11)),             // expiry exempt
        user("Cleo Cruz", 20, DateSpec::none(), at(-1)),              // not a subscriber
        user("Dan Dorsey", 10, DateSpec::none(), DateSpec::none()),   // not a subscriber
        user("Jos\x82"
             " N\xa3\xa4"
             "ez",
             30, at(30), at(-2)),                // good standing, a code page 437 name
        user("Eva Ekberg", 30, at(16), at(-3)),  // good standing until tomorrow
        user("Fred Fox", 30, at(365), at(-14)),  // good standing
        user("Gina Gold", 99, at(60), at(-1)),   // good standing
        user("Hugo Hall", 30, at(45), at(-20)),  // good standing
    };
    d.conferences = {ConferenceSpec::named("Main Board"), ConferenceSpec::named("Subscribers"),
                     ConferenceSpec::named("Sysop Corner")};
    d.conferences[0].messages.push_back(
        MessageSpec{"Sam Sysop", "All", "Welcome", {"Welcome to the demo board.", "Enjoy!"}, {}});
    d.file_areas = 2;
    d.languages = {"English", "Deutsch"};

    d.ini = IniSpec{};
    d.ini->global = {{"Sysop", d.sysop_name},
                     {"System", d.bbs_name},
                     {"Node Main", "C:\\TRIBBS"},
                     {"Pay Level", "30+"},
                     {"Automated Message Conference", "2"}};
    // The templates carry the names the setup program's F2 key offers, so
    // that installing the sample templates into C:\ZELMORA\ replaces these
    // short stand-ins with the full ones.
    d.ini->product = {{"Days Warning", "15"},
                      {"Language", "0"},
                      {"Message", "C:\\ZELMORA\\EXPIRING.MSG"},
                      {"Attachment", "C:\\ZELMORA\\RENEWAL.TXT"},
                      {"Logon Ansi", "C:\\ZELMORA\\EXPIRING.ANS"},
                      {"Logon Bbs", "C:\\ZELMORA\\EXPIRING.BBS"},
                      {"Logon Rip", "C:\\ZELMORA\\EXPIRING.RIP"},
                      {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
                      {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"},
                      {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"}};
    const std::string esc = "\x1b";
    d.text_files = {
        {"ZELMORA\\EXPIRING.MSG",
         {"Dear @FIRST@,", "", "your subscription to @BOARDNAME@ runs out on @EXPIRYFULLDATE@,",
          "@DAYSLEFT@ days from today. Renew in time to keep your access.", "", "@SYSOPNAME@"}},
        {"ZELMORA\\RENEWAL.TXT",
         {"How to renew your subscription to " + d.bbs_name, "",
          "Leave a private message to " + d.sysop_name + " in the Subscribers conference",
          "saying for how long you want to renew. Your access stays as it is while",
          "the renewal is on its way."}},
        {"ZELMORA\\EXPIRING.ANS",
         {esc + "[1;33m@USER@, your subscription ends on @EXPIRYDATE@." + esc + "[0m"}},
        {"ZELMORA\\EXPIRING.BBS", {"@X0E@USER@@X07, your subscription ends on @EXPIRYDATE@."}},
        {"ZELMORA\\EXPIRING.RIP",
         {"!|*", "!|c0E|m1010|T@USER@, your subscription ends on @EXPIRYDATE@."}},
        {"ZELMORA\\EXPIRED.ANS",
         {esc + "[1;31m@USER@, your subscription ended on @EXPIRYDATE@." + esc + "[0m"}},
        {"ZELMORA\\EXPIRED.BBS", {"@X0C@USER@@X07, your subscription ended on @EXPIRYDATE@."}},
        {"ZELMORA\\EXPIRED.RIP",
         {"!|*", "!|c0C|m1010|T@USER@, your subscription ended on @EXPIRYDATE@."}},
    };
    return d;
}

}  // namespace zelmora::bbsgen
