#pragma once
// The numbered text files of a run: 20 output slots and 20 input slots, 0 to 19, independent
// of each other. Opening a slot that is still open closes its earlier file first; files a
// script leaves open are closed when the runner ends, so nothing written is lost.
#include "runner/local/text_file.h"

#include <array>
#include <memory>
#include <string>

namespace runner {

class TextFileSlots {
public:
    static constexpr int kSlots = 20;

    // How the slots' files wait for a pipe that is not ready.
    explicit TextFileSlots(ReadyWait wait) : wait_(std::move(wait)) {}
    const ReadyWait& readyWait() const { return wait_; }

    // Each raises std::system_error on a file error, a closed slot or a number outside 0-19.
    void OpenOutput(int slot, const std::string& path, bool append);
    void Write(int slot, const std::string& line);
    void CloseOutput(int slot);
    void OpenInput(int slot, const std::string& path);
    // The next line, or nothing at the end of the file.
    [[nodiscard]] bool ReadLine(int slot, std::string& line);
    void CloseInput(int slot);

private:
    std::unique_ptr<TextFileWriter>& Output(int slot);
    std::unique_ptr<TextFileReader>& Input(int slot);

    ReadyWait wait_;
    std::array<std::unique_ptr<TextFileWriter>, kSlots> outputs_;
    std::array<std::unique_ptr<TextFileReader>, kSlots> inputs_;
};

}  // namespace runner
