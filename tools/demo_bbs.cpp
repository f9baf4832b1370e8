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
    d.ini->product = {{"Days Warning", "15"},
                      {"Language", "0"},
                      {"Message", "C:\\ZELMORA\\REMIND.MSG"},
                      {"Logon Ansi", "C:\\ZELMORA\\LOGON.ANS"},
                      {"Logon Bbs", "C:\\ZELMORA\\LOGON.BBS"},
                      {"Logon Rip", "C:\\ZELMORA\\LOGON.RIP"},
                      {"Expired Ansi", "C:\\ZELMORA\\EXPIRED.ANS"},
                      {"Expired Bbs", "C:\\ZELMORA\\EXPIRED.BBS"},
                      {"Expired Rip", "C:\\ZELMORA\\EXPIRED.RIP"}};
    const std::string esc = "\x1b";
    d.text_files = {
        {"ZELMORA\\REMIND.MSG",
         {"Dear @FIRST@,", "", "your subscription to @BOARDNAME@ runs out on @EXPIRYFULLDATE@,",
          "@DAYSLEFT@ days from today. Renew in time to keep your access.", "", "@SYSOPNAME@"}},
        {"ZELMORA\\LOGON.ANS",
         {esc + "[1;33m@USER@, your subscription ends on @EXPIRYDATE@." + esc + "[0m"}},
        {"ZELMORA\\LOGON.BBS", {"@X0E@USER@@X07, your subscription ends on @EXPIRYDATE@."}},
        {"ZELMORA\\LOGON.RIP", {"@USER@, your subscription ends on @EXPIRYDATE@."}},
        {"ZELMORA\\EXPIRED.ANS",
         {esc + "[1;31m@USER@, your subscription ended on @EXPIRYDATE@." + esc + "[0m"}},
        {"ZELMORA\\EXPIRED.BBS", {"@X0C@USER@@X07, your subscription ended on @EXPIRYDATE@."}},
        {"ZELMORA\\EXPIRED.RIP", {"@USER@, your subscription ended on @EXPIRYDATE@."}},
    };
    return d;
}

}  // namespace zelmora::bbsgen
