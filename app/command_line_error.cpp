/*
 * Builds the one-line message for a parse error from a fixed lead chosen by the error, followed by
 * the position the caller passes in.
 */
#include "app/command_line_error.h"

namespace zelmora {

std::string command_line_error_message(ParseError error, std::string_view position) {
    std::string_view lead;
    switch (error) {
        case ParseError::none:
            // Returns before the position is appended, so without an error the message is empty
            // whatever position came along.
            return {};
        case ParseError::invalid_parameter:
            lead = "Invalid parameter - ";
            break;
        case ParseError::syntax_error:
            lead = "Syntax Error - ";
            break;
        case ParseError::missing_value:
            lead = "Missing data for switch - ";
            break;
    }
    std::string message(lead);
    message += position;
    return message;
}

}  // namespace zelmora
