#include "app/switch_set.h"

namespace zelmora {

namespace {

bool introduces_switch(char c) {
    return c == '/' || c == '-';
}

}  // namespace

void SwitchSet::parse_arguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!parse_argument(argv[i] ? argv[i] : "")) return;
    }
    if (pending_switch_ && argc > 1) {
        // A value switch ended the command line. Show the last argument from
        // just after its switch character.
        const std::string_view last = argv[argc - 1] ? argv[argc - 1] : "";
        const std::size_t lead = last.find_first_of("/-");
        fail(ParseError::missing_value,
             lead == std::string_view::npos ? last : last.substr(lead + 1));
    }
}

bool SwitchSet::parse_argument(std::string argument) {
    if (!pending_switch_ && take_whole_ && take_whole_(argument)) {
        plain_arguments_.push_back(std::move(argument));
        return true;
    }
    std::size_t p = 0;
    while (p < argument.size()) {
        // A blank means a path with spaces in it: take the rest as it stands.
        if (argument.find(' ', p) != std::string::npos) {
            plain_arguments_.push_back(argument.substr(p));
            return true;
        }

        if (!introduces_switch(argument[p]) || pending_switch_) {
            // A plain piece runs to the next '/', so that MY.INI/F is a path
            // and a switch, while a '-' inside a name (MY-CONF.INI) does not
            // split it. A pending value switch takes the piece whatever it
            // begins with.
            const std::size_t slash = argument.find('/', p + 1);
            const std::string piece = argument.substr(p, slash - p);
            if (pending_switch_) {
                pending_switch_->give_value(piece);
                pending_switch_ = nullptr;
            } else {
                plain_arguments_.push_back(piece);
            }
            if (slash == std::string::npos) return true;
            p = slash;
            continue;
        }

        const std::size_t letter_at = p + 1;
        const char letter = letter_at < argument.size() ? argument[letter_at] : '\0';
        Switch* found = find_switch(letter);
        if (!found) {
            fail(ParseError::invalid_parameter, std::string_view(argument).substr(letter_at));
            return false;
        }

        if (found->takes_value()) {
            const std::size_t slash = argument.find('/', letter_at + 1);
            const std::string value =
                argument.substr(letter_at + 1, slash == std::string::npos ? std::string::npos
                                                                          : slash - letter_at - 1);
            if (value.empty())
                pending_switch_ = found;
            else
                found->give_value(value);
            if (slash == std::string::npos) return true;
            p = slash;
            continue;
        }

        found->mark_present();
        const std::size_t after = letter_at + 1;
        if (after < argument.size() && !introduces_switch(argument[after])) {
            // Grouped letters (-SF, /1F): the letter just read becomes the
            // switch character of the next one.
            argument[letter_at] = '/';
            p = letter_at;
            continue;
        }
        p = after;
        if (p < argument.size() && argument[p] == '-') {
            fail(ParseError::syntax_error, std::string_view(argument).substr(p));
            return false;
        }
    }
    return true;
}

Switch* SwitchSet::find_switch(char letter) const {
    // The last declared switch wins when two share a letter.
    for (auto it = switches_.rbegin(); it != switches_.rend(); ++it) {
        if ((*it)->matches(letter)) return *it;
    }
    return nullptr;
}

void SwitchSet::fail(ParseError error, std::string_view position) {
    error_ = error;
    // Show one switch only: cut before the next switch character.
    const std::size_t cut =
        position.size() > 1 ? position.find_first_of("/-", 1) : std::string_view::npos;
    error_position_ = std::string(position.substr(0, cut));
}

}  // namespace zelmora
