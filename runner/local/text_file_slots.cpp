/*
 * Gives each numbered slot at most one open file and forwards the commands to it. Output and Input
 * check the number and return the slot itself by reference, so opening, moving out and resetting
 * act directly on the arrays. A bad number and a closed slot raise the same EBADF error.
 */
#include "runner/local/text_file_slots.h"

#include <cerrno>
#include <system_error>

namespace runner {

namespace {

[[noreturn]] void RaiseSlotError(int error) { throw std::system_error(error, std::generic_category()); }

int CheckedSlot(int slot) {
    if (slot < 0 || slot >= TextFileSlots::kSlots) RaiseSlotError(EBADF);
    return slot;
}

template <typename File>
File& OpenFile(std::unique_ptr<File>& file) {
    if (!file) RaiseSlotError(EBADF);
    return *file;
}

}  // namespace

std::unique_ptr<TextFileWriter>& TextFileSlots::Output(int slot) { return outputs_[CheckedSlot(slot)]; }

std::unique_ptr<TextFileReader>& TextFileSlots::Input(int slot) { return inputs_[CheckedSlot(slot)]; }

void TextFileSlots::OpenOutput(int slot, const std::string& path, bool append) {
    std::unique_ptr<TextFileWriter>& file = Output(slot);
    // A failed close of the old file raises here, before the new path is opened or emptied.
    if (file) CloseOutput(slot);
    file = std::make_unique<TextFileWriter>(path, append, wait_);
}

void TextFileSlots::Write(int slot, const std::string& line) { OpenFile(Output(slot)).Write(line + "\r\n"); }

void TextFileSlots::CloseOutput(int slot) {
    // Moved out first, so the slot is free even when Close raises.
    std::unique_ptr<TextFileWriter> file = std::move(Output(slot));
    OpenFile(file).Close();
}

void TextFileSlots::OpenInput(int slot, const std::string& path) {
    std::unique_ptr<TextFileReader>& file = Input(slot);
    // When the open below raises, the slot stays empty.
    file.reset();
    file = std::make_unique<TextFileReader>(path, wait_);
}

bool TextFileSlots::ReadLine(int slot, std::string& line) {
    TextFileReader& file = OpenFile(Input(slot));
    // At the end `line` keeps its old value; an empty line in the file still returns true.
    if (file.AtEnd()) return false;
    line = file.ReadLine();
    return true;
}

void TextFileSlots::CloseInput(int slot) {
    std::unique_ptr<TextFileReader>& file = Input(slot);
    if (!file) RaiseSlotError(EBADF);
    file.reset();
}

}  // namespace runner
