#pragma once
// Find, find next and search/replace in the editor text. The search range (FindStart,
// FindLength) is set when a dialog opens and moves forward with each match; the length stays,
// so text a replacement inserted is never searched again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct SearchOptions {
    bool wholeWord = false;
    bool matchCase = false;
};

// A match in the searched text: its first character and its length, in UTF-16 units of that
// text. Without match case it may be longer or shorter than the search text ("ı" for "i").
struct TextMatch {
    int start = -1;
    int length = 0;
    bool found() const { return start >= 0; }
};

// What stands right before `start` when it is not `text[start - 1]` (a replacement made there).
struct CharacterBefore {
    int at = -1;
    char16_t character = u' ';
};

// The first match that lies inside [start, start + length) of `text`, beginning and ending on
// character boundaries. Without match case every letter is compared in upper case by the
// runner's letter rules; a whole word has no letter, digit or "_" right before or after it.
TextMatch FindInText(std::u16string_view text, std::u16string_view what, int start, int length,
                     SearchOptions options, CharacterBefore before = {});

// The text the finder works on, with its selection.
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    virtual std::u16string text() const = 0;
    virtual int selectionStart() const = 0;
    virtual int selectionLength() const = 0;
    virtual void select(int start, int length) = 0;
    // Replaces each match by `replacement` in one edit, in order; a match's start is where it
    // stands once the ones before it are replaced. The selection then collapses after the last
    // inserted text. `sameUndoStep` adds the edit to the previous undo step.
    virtual void replace(const std::vector<TextMatch>& matches, std::u16string_view replacement,
                         bool sameUndoStep) = 0;
    virtual void activate() = 0;
    // Shows the modified display unless the text is already marked modified.
    virtual void markModified() = 0;
};

enum class ReplaceAnswer { Yes, No, Cancel, All };
// Asked before each replacement; `offerAll` is true in a Replace All run.
using ReplaceQuestion = std::function<ReplaceAnswer(bool offerAll)>;

enum class ReplaceOutcome { NotFound, Replaced, Skipped, Cancelled };

class FindReplace {
public:
    // Either dialog was shown: the selection, or the whole text when nothing is selected.
    void dialogShown(const SearchTarget& target);

    // Selects the next match of the range; false when there is none.
    bool findNext(SearchTarget& target, std::u16string_view what, SearchOptions options);

    // One replacement after asking; NotFound and Cancelled leave the text as it was.
    ReplaceOutcome replaceOne(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                              SearchOptions options, const ReplaceQuestion& ask);

    // Every match of the range, asking until the answer is All; ends on Cancel or the last match.
    // The text is read once and all replacements are one undo step.
    void replaceAll(SearchTarget& target, std::u16string_view what, std::u16string_view with,
                    SearchOptions options, const ReplaceQuestion& ask);

    int findStart() const { return findStart_; }
    int findLength() const { return findLength_; }

private:
    // The next match, in the target's positions, in `text` as read before replacements moved
    // everything from FindStart on by `shift`.
    TextMatch next(std::u16string_view text, int shift, std::u16string_view what, SearchOptions options,
                   CharacterBefore before = {}) const;
    void selectMatch(SearchTarget& target, TextMatch match);

    int findStart_ = 0;
    int findLength_ = 0;
};

// Message texts of the replace dialog.
std::string CouldNotFindMessage(std::string_view what);
std::string ReplaceQuestionText(std::string_view what);

}  // namespace editor
