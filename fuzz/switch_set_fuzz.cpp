// The command-line parser on any argument list: the input is split into
// arguments at NUL bytes. Whatever the arguments, the parse ends with one of
// its four results, a syntax error names where it happened, and a second parse of
// the same arguments gives the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_switches.h"

namespace {

struct Outcome {
    zelmora::ParseError error;
    std::string position;
    std::vector<std::string> plain;
    std::vector<std::string> values;
    std::string path;
    bool usage;

    bool operator==(const Outcome&) const = default;
};

Outcome parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"zelmora"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    zelmora::ProgramSwitches switches;
    switches.parse_arguments(static_cast<int>(argv.size()), argv.data());
    Outcome o{switches.set.error(),
              switches.set.error_position(),
              switches.set.plain_arguments(),
              {},
              {},
              false};
    for (const zelmora::Switch* s : switches.set.switches())
        o.values.push_back(s->present() ? "+" + std::string(s->value()) : "-");
    if (o.error == zelmora::ParseError::none) {
        o.path = switches.configuration_path();
        o.usage = switches.wants_usage();
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() <= 16; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const Outcome first = parse(args);
    switch (first.error) {
        case zelmora::ParseError::none:
            if (first.path.empty()) std::abort();  // "ZELMORA.INI" at least
            break;
        case zelmora::ParseError::invalid_parameter:
            // At the letter, which a lone "-" or "/" does not have.
            break;
        case zelmora::ParseError::syntax_error:
            if (first.position.empty()) std::abort();  // at the '-'
            break;
        case zelmora::ParseError::missing_value:
            // Taken from the last argument after its first '/' or '-',
            // which may leave nothing.
            break;
        default:
            std::abort();
    }
    if (!(parse(args) == first)) std::abort();
    return 0;
}
