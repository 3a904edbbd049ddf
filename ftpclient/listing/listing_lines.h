#pragma once
// How listing bytes become lines: first as the data connection's line reader hands them
// over, then as a reload of the saved "Remote.dir" (CR LF, LF or CR ends a line) splits them.
#include <string>
#include <string_view>
#include <vector>

namespace ftpclient {

// Every line in order, empty ones too, with its line end removed: CR LF from a line longer
// than two characters, else the LF; shorter lines stay as they came. A last line without a
// line end counts only when the data connection ended normally.
std::vector<std::string> ReceivedLines(std::string_view data, bool dataEnded);

// The lines a reload of the saved raw lines gives.
std::vector<std::string> ReloadedLines(const std::vector<std::string>& rawListing);

}  // namespace ftpclient
