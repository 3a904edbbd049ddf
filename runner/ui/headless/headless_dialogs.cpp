/*
 * Answers the runner's dialogs without a window: each call writes a note to stderr through Note
 * and returns at once, so the run does not stop for an answer.
 */
#include "runner/ui/headless/headless_view.h"

#include <cstdio>

namespace runner {

namespace {

void Note(const std::string& text) { std::fprintf(stderr, "halcrest: %s\n", text.c_str()); }

}  // namespace

void HeadlessRunnerView::showMessage(const std::string& text, const std::string& caption) {
    Note("message \"" + caption + "\": " + text + " [OK]");
}

std::string HeadlessRunnerView::inputText(const std::string& caption, const std::string& prompt) {
    Note("input \"" + caption + "\": " + prompt + " [no window: empty answer]");
    return {};
}

std::vector<std::string> HeadlessRunnerView::editText(const TextEditSession& session) {
    Note("text editor \"" + session.caption + "\" [no window: text unchanged]");
    // The session's own lines go back, the same result as an edit that changed nothing.
    return session.lines;
}

void HeadlessRunnerView::setDialStatus(const std::string& status) { Note("dial-up: " + status); }

}  // namespace runner
