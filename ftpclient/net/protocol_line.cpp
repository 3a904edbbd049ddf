#include "ftpclient/net/protocol_line.h"

#include "ftpclient/net/sock_errors.h"

namespace ftpclient {

void CheckCommandText(std::string_view command) {
    if (command.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw ESockError("Command refused: it holds a line break or NUL character");
    // A cut line would run into the next command on the server.
    if (command.size() > MaxCommandLength) throw ESockError("Command refused: it is too long");
}

std::string FormatCommandLine(std::string_view command) {
    CheckCommandText(command);
    std::string line;
    line.reserve(command.size() + 2);
    line.append(command);
    line.append("\r\n");
    return line;
}

}  // namespace ftpclient
