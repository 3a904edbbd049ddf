/*
 * Writes values over markers in an executable file without changing its length. PatchMarker reads
 * the whole file, finds a marker, measures the room behind it and writes the value there; the four
 * path methods differ only in marker and start offset. PrepareScript does the same for a row of
 * line slots, but searches one snapshot of the file and moves forward past each slot it fills.
 * Errors are exceptions, and what was written before one stays in the file, so the caller has to
 * discard the copy.
 */
#include "editor/core/engine_stub.h"

#include "platform/text.h"
#include "runner/script/scramble.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace editor {

namespace {

constexpr std::size_t kStepBytes = 1000;
// Shorter lines are padded to this length. It must not be less than the length of
// ScriptLineMarker, or part of a marker would remain behind a short line.
constexpr std::size_t kMinimumSlotText = 7;

class PatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string SystemError(const std::string& what, const std::string& fileName) {
    return what + " " + fileName + ": " + std::strerror(errno);
}

std::string ReadWhole(const std::string& fileName) {
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw PatchError(SystemError("Cannot open", fileName));
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The message is made before close, which may change errno.
            std::string message = SystemError("Cannot read", fileName);
            ::close(fd);
            throw PatchError(message);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// The room after a marker: the marker and the NUL bytes that follow it.
std::size_t RoomAt(const std::string& bytes, std::size_t offset, std::size_t markerLength) {
    // The count stops at the first byte that is not NUL, which is the area's guard. A slot area of
    // 512 bytes therefore has room for 511, its marker included.
    std::size_t end = offset + markerLength;
    while (end < bytes.size() && bytes[end] == '\0') ++end;
    return end - offset;
}

}  // namespace

TEngineStub::TEngineStub(std::string fileName, StepPleaseWait step)
    : fileName_(std::move(fileName)), step_(std::move(step)) {}

std::size_t TEngineStub::findMarker(const std::string& bytes, std::string_view marker, std::size_t from) {
    // Examined byte by byte so the wait window advances; a byte that breaks a partial match is
    // tried again as the marker's first byte.
    std::size_t matched = 0;
    std::size_t examined = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        // The count starts over with each search, so one that ends within 999 bytes makes no step.
        // An empty step_ must not be called, as std::function would throw.
        if (++examined % kStepBytes == 0 && step_) step_();
        if (bytes[i] == marker[matched]) {
            if (++matched == marker.size()) return i + 1 - marker.size();
        } else {
            // This short restart is enough because the first byte of the layout's markers, Z, does
            // not recur in them. A marker like ZZT would be missed in ZZZT. The marker must not be
            // empty.
            matched = bytes[i] == marker[0] ? 1 : 0;
        }
    }
    return std::string::npos;
}

void TEngineStub::writeAt(std::size_t offset, std::string_view text, std::size_t room) {
    if (text.size() > room)
        throw PatchError("The engine stub " + fileName_ + " has room for " + std::to_string(room) +
                         " bytes at offset " + std::to_string(offset) + "; the value needs " +
                         std::to_string(text.size()) + ".");
    // Opened without truncating or creating: the stub's other bytes have to survive, and a
    // vanished copy is an error.
    int fd = ::open(fileName_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw PatchError(SystemError("Cannot open", fileName_));
    ssize_t written = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset));
    std::string message = written < 0 ? SystemError("Cannot write", fileName_) : "";
    if (::close(fd) != 0 && message.empty()) message = SystemError("Cannot write", fileName_);
    if (message.empty() && static_cast<std::size_t>(written) != text.size())
        message = "Cannot write " + fileName_ + ": short write";
    if (!message.empty()) throw PatchError(message);
}

bool TEngineStub::PatchMarker(std::string_view marker, std::size_t start, std::string_view text) {
    const std::string bytes = ReadWhole(fileName_);
    // The byte at start itself is not considered: with 100000 the search begins at offset 100001.
    std::size_t at = findMarker(bytes, marker, start + 1);
    if (at == std::string::npos) return false;
    writeAt(at, text, RoomAt(bytes, at, marker.size()));
    return true;
}

void TEngineStub::PatchLauncherScriptPath(std::string_view text) {
    (void)PatchMarker(ScriptPathMarker, LauncherSearchStart, text);
}
void TEngineStub::PatchLauncherRunnerPath(std::string_view text) {
    (void)PatchMarker(RunnerPathMarker, LauncherSearchStart, text);
}
void TEngineStub::PatchRedistScriptPath(std::string_view text) {
    (void)PatchMarker(ScriptPathMarker, RedistSearchStart, text);
}
void TEngineStub::PatchRedistRunnerPath(std::string_view text) {
    (void)PatchMarker(RunnerPathMarker, RedistSearchStart, text);
}

void NoteDistributionNeeds(std::string_view line, DistributionFlags& flags) {
    const std::string key = platform::UpperCase(platform::Trim(line));
    if (key == "DIAL") flags.Dial = true;
    if (key.rfind("#INCLUDE ", 0) == 0) flags.HasInclude = true;
    if (key.rfind("ENCRYPTFILE ", 0) == 0 || key.rfind("DECRYPTFILE ", 0) == 0) flags.HasEncryption = true;
    // No blank is required after these words, unlike the ones above, so any line that merely
    // begins with ZIP or UNZIP counts.
    if (key.rfind("ZIP", 0) == 0 || key.rfind("UNZIP", 0) == 0) flags.HasZip = true;
}

DistributionFlags TEngineStub::PrepareScript(const std::vector<std::string>& lines) {
    DistributionFlags flags;
    for (const auto& line : lines) NoteDistributionNeeds(line, flags);

    std::vector<std::string> slots{"; Top"};
    slots.insert(slots.end(), lines.begin(), lines.end());
    runner::ScrambleScriptLines(slots);

    const std::string bytes = ReadWhole(fileName_);
    std::size_t from = RedistSearchStart + 1;
    for (std::size_t n = 0; n < slots.size(); ++n) {
        std::string text = slots[n];
        // An empty line becomes seven blanks, which cover the three bytes of the marker; the NUL
        // behind them ends the text.
        if (text.size() < kMinimumSlotText) text.resize(kMinimumSlotText, ' ');
        std::size_t at = findMarker(bytes, ScriptLineMarker, from);
        // Slot 0 holds no script line: when no marker is left at n = 3, slots 0 to 2 were found,
        // which is room for two lines.
        if (at == std::string::npos)
            throw PatchError("The engine stub " + fileName_ + " holds " + std::to_string(n == 0 ? 0 : n - 1) +
                             " script lines; the script has " + std::to_string(lines.size()) + ".");
        std::size_t room = RoomAt(bytes, at, ScriptLineMarker.size());
        // writeAt would refuse this too, but only here is the line number known for the message.
        if (text.size() > room)
            throw PatchError("Script line " + std::to_string(n) + " is " + std::to_string(text.size()) +
                             " bytes long; a line of the engine stub " + fileName_ + " holds at most " +
                             std::to_string(room) + ".");
        writeAt(at, text, room);
        // The snapshot still shows the marker just overwritten, so the search must continue behind
        // it or it would find the same slot again.
        from = at + text.size();
    }
    return flags;
}

}  // namespace editor
