#pragma once
// TFileCopy: copies one file to another in 16 KB blocks, asks before it replaces a target and
// reports every problem through its prompts. The copy is written under a temporary name in the
// target's folder and renamed over the target only once it is complete, so a failed or
// interrupted copy never leaves a partial file under the target's name.
// Progress goes to the owner as message 8801 (read progress, write progress), posted to the
// event pump and dropped once this component is gone.
#include "platform/event_pump.h"

#include <functional>
#include <memory>
#include <string>

namespace editor {

struct FileCopyPrompts {
    std::function<void(const std::string&)> showMessage;   // Execute's plain message box
    std::function<void(const std::string&)> showError;     // DoCopy's boxes: beep, arrow cursor, repaint after
    std::function<bool(const std::string&)> askOverwrite;  // Yes/No with the confirmation icon
};

class TFileCopy {
public:
    static constexpr int ProgressMessage = 8801;
    static constexpr std::size_t BlockSize = 16384;
    using ProgressHandler = std::function<void(int readProgress, int writeProgress)>;

    explicit TFileCopy(FileCopyPrompts prompts, platform::EventPump& pump = platform::EventPump::instance());
    ~TFileCopy();
    TFileCopy(const TFileCopy&) = delete;
    TFileCopy& operator=(const TFileCopy&) = delete;

    const std::string& SourceFile() const { return sourceFile_; }
    void SetSourceFile(const std::string& value);
    const std::string& TargetFile() const { return targetFile_; }
    void SetTargetFile(const std::string& value);
    // Stored only: the overwrite question is asked in every case.
    bool ShowOverwrite() const { return showOverwrite_; }
    void SetShowOverwrite(bool value);

    // The owner's handling of message 8801.
    void SetOnProgress(ProgressHandler handler);

    // Checks the two names, copies, and adds "Execution failed" after a failed copy. True only
    // when the target now holds the copy: callers must not work on a target that was kept.
    [[nodiscard]] bool Execute();
    // True when the copy ran to its end.
    [[nodiscard]] bool DoCopy(const std::string& source, const std::string& target);

private:
    void postProgress(int readProgress, int writeProgress);
    void fail(const std::string& text);

    FileCopyPrompts prompts_;
    platform::EventPump& pump_;
    std::shared_ptr<ProgressHandler> progress_;
    std::string sourceFile_;
    std::string targetFile_;
    bool showOverwrite_ = true;
};

}  // namespace editor
