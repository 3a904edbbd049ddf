/*
 * Runs the editor's text search and its Find and Replace state against a text held in memory, with
 * no window. FindInText is checked alone through tables; FindReplace works on a TextTarget, which
 * plays the pane and records what was done to it, while Answers replies to the questions. The
 * finder takes its range from the target's selection in dialogShown, so that call has to come
 * before a search can find something. A match then moves the start of the range past itself, which
 * the tests follow through findStart and the target's selection.
 */
#include "editor/core/find_replace.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using editor::FindReplace;
using editor::ReplaceAnswer;
using editor::ReplaceOutcome;
using editor::SearchOptions;

// A text with a selection, as the editor pane holds it.
class TextTarget : public editor::SearchTarget {
public:
    explicit TextTarget(std::u16string text, int start = 0, int length = 0)
        : text_(std::move(text)), start_(start), length_(length) {}
    std::u16string text() const override { return text_; }
    int selectionStart() const override { return start_; }
    int selectionLength() const override { return length_; }
    void select(int start, int length) override { start_ = start, length_ = length; }
    // Applies the matches in list order to the text as the earlier ones left it, so each start
    // must already allow for the length changes before it. Replacing the last two words in
    // ReplaceAllIsOneUndoStep needs the starts 16 and 24, not 16 and 22, because the first of them
    // grows by two.
    void replace(const std::vector<editor::TextMatch>& matches, std::u16string_view r, bool sameUndoStep) override {
        for (const auto& m : matches) {
            text_.replace(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.length), r);
            // The caret ends behind the inserted text with nothing selected; after several matches
            // the last one decides where it stands.
            start_ = m.start + static_cast<int>(r.size());
            length_ = 0;
        }
        // One entry per call however many matches it carried, which lets a test tell one batch
        // from several single edits.
        edits.push_back({static_cast<int>(matches.size()), sameUndoStep});
    }
    void activate() override { ++activations; }
    void markModified() override { modified = true; }

    struct Edit {
        int matches;
        bool sameUndoStep;
    };
    int activations = 0;
    bool modified = false;
    std::vector<Edit> edits;

private:
    std::u16string text_;
    int start_;
    int length_;
};

// Answers in order; counts the questions.
struct Answers {
    std::deque<ReplaceAnswer> answers;
    int asked = 0;
    editor::ReplaceQuestion question() {
        // The callback keeps a pointer to this object, so the object must outlive every use of it.
        // A test must queue enough answers, since front() on an empty deque is undefined.
        return [this](bool) {
            ++asked;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

TEST(FindInText, WholeWordCaseAndRange) {
    struct Row {
        std::string rule;
        std::u16string text, what;
        int start, length;
        SearchOptions options;
        int expected;
    };
    // The two options are whole word, then match case. With both set, "GET Getter Get" fails at 0
    // on case and at 4 on the word end, which leaves 11. A match has to end inside the range:
    // "Get" at 3 in "xx Get" ends at 6, so a range of 5 gives -1.
    const std::vector<Row> rows{
        {"plain match", u"a Get b", u"get", 0, 7, {}, 2},
        {"match case skips capitals", u"GET Getter Get", u"Get", 0, 14, {true, true}, 11},
        {"whole word skips a longer word", u"Getter Get", u"Get", 0, 10, {true, false}, 7},
        {"match at index 0", u"Get x", u"Get", 0, 5, {true, true}, 0},
        {"match must lie inside the range", u"xx Get", u"Get", 0, 5, {}, -1},
        {"range starts after a match", u"Get Get", u"Get", 1, 6, {}, 4},
        {"empty range finds nothing", u"Get", u"Get", 0, 0, {}, -1},
        {"empty search text finds nothing", u"Get", u"", 0, 3, {}, -1},
        {"range beyond the text is cut", u"ab", u"b", 1, 100, {}, 1},
        {"underscore joins a word", u"a_Get Get", u"Get", 0, 9, {true, false}, 6},
    };
    for (const auto& row : rows)
        EXPECT_EQ(editor::FindInText(row.text, row.what, row.start, row.length, row.options).start, row.expected)
            << row.rule;
}

// Without match case every letter is compared as the runner compares names; with it, only the
// exact text. The match is given in the searched text, on character boundaries.
TEST(FindInText, LettersOfEveryAlphabetInEitherCase) {
    struct Row {
        std::string rule;
        std::u16string text, what;
        SearchOptions options;
        int start, length;
    };
    const std::u16string message = u"MESSAGE \"ПРИВЕТ привет Ärger ärger\"";
    // Positions count UTF-16 units, so the four-byte letter after "a " starts at 2 and has length
    // 2. Its second unit alone, \xDC00, must not match, or a replacement would cut the letter in
    // half.
    const std::vector<Row> rows{
        {"umlaut in lower case finds the capital first", message, u"ärger", {}, 23, 5},
        {"Cyrillic in lower case finds the capitals first", message, u"привет", {}, 9, 6},
        {"Cyrillic mixed case", u"x Привет", u"пРИВЕТ", {}, 2, 6},
        {"Greek", u"ΌΔΟΣ", u"όδος", {}, 0, 4},
        {"match case finds only the exact text", message, u"ärger", {false, true}, 29, 5},
        {"match case, Cyrillic", message, u"привет", {false, true}, 16, 6},
        {"match case, no such text", u"ÄRGER", u"ärger", {false, true}, -1, 0},
        {"dotless i matches i, as the runner's rules have it", u"ab ı", u"I", {}, 3, 1},
        {"sharp s is not SS", u"STRASSE", u"straße", {}, -1, 0},
        {"a four-byte letter in the other case", u"a \U00010400 b", u"\U00010428", {}, 2, 2},
        {"a search never starts inside a four-byte letter", u"\U00010400", u"\xDC00", {false, true}, -1, 0},
        {"whole word: letters beyond ASCII belong to the word", u"Ärgerlich ärger", u"ÄRGER", {true, false}, 10, 5},
    };
    for (const auto& row : rows) {
        const auto match = editor::FindInText(row.text, row.what, 0, static_cast<int>(row.text.size()), row.options);
        EXPECT_EQ(match.start, row.start) << row.rule;
        // Rows that expect no match carry a length of 0 that is not compared.
        if (match.found()) EXPECT_EQ(match.length, row.length) << row.rule;
    }
}

TEST(FindReplace, SelectedRangeIsSearchedFirstAndTheRangeMovesOn) {
    TextTarget target(u"one two one two one", 4, 11);  // "two one two"
    FindReplace finder;
    finder.dialogShown(target);
    EXPECT_EQ(finder.findStart(), 4);
    EXPECT_EQ(finder.findLength(), 11);
    ASSERT_TRUE(finder.findNext(target, u"one", {}));
    EXPECT_EQ(target.selectionStart(), 8);
    EXPECT_EQ(target.selectionLength(), 3);
    // The start moves to 8 + 3 = 11 while the length stays 11, so the range now runs to 22 and is
    // cut at the text's end, 19.
    EXPECT_EQ(finder.findStart(), 11);
    EXPECT_EQ(finder.findLength(), 11);
    // The range keeps its length, so it now reaches the last "one".
    ASSERT_TRUE(finder.findNext(target, u"one", {}));
    EXPECT_EQ(target.selectionStart(), 16);
    EXPECT_FALSE(finder.findNext(target, u"one", {}));
    EXPECT_EQ(target.selectionStart(), 16);
}

TEST(FindReplace, FindNextBeforeAnyDialogSearchesNothing) {
    TextTarget target(u"abc");
    FindReplace finder;
    // No dialogShown has set a range, so there is nothing to search even though the text contains
    // the letter, and the pane is not activated either.
    EXPECT_FALSE(finder.findNext(target, u"a", {}));
    EXPECT_EQ(target.activations, 0);
}

TEST(FindReplace, WholeTextWhenNothingIsSelected) {
    TextTarget target(u"Get get Getter", 14, 0);
    FindReplace finder;
    // An empty selection makes dialogShown take all 14 units as the range. Of the three candidates
    // only the first passes: "get" fails on case and "Getter" on the whole word.
    target.select(0, 0);
    finder.dialogShown(target);
    EXPECT_EQ(finder.findLength(), 14);
    ASSERT_TRUE(finder.findNext(target, u"Get", {true, true}));
    EXPECT_EQ(target.selectionStart(), 0);
    EXPECT_FALSE(finder.findNext(target, u"Get", {true, true}));
}

TEST(FindReplace, ReplaceAllNeverRevisitsInsertedText) {
    struct Row {
        std::string rule;
        std::deque<ReplaceAnswer> answers;
        std::u16string result;
        int asked;
    };
    // The replacement contains the search text, so a search that went back into it would never
    // end. For "no moves on", the first "a" stays, the second becomes "ab" and the third stays,
    // which gives "aaba" after three questions.
    const std::vector<Row> rows{
        {"yes to each", {ReplaceAnswer::Yes, ReplaceAnswer::Yes, ReplaceAnswer::Yes}, u"ababab", 3},
        {"all after the first", {ReplaceAnswer::All}, u"ababab", 1},
        {"no moves on", {ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::No}, u"aaba", 3},
        {"cancel stops", {ReplaceAnswer::Yes, ReplaceAnswer::Cancel}, u"abaa", 2},
    };
    for (const auto& row : rows) {
        TextTarget target(u"aaa");
        FindReplace finder;
        finder.dialogShown(target);
        Answers answers{row.answers};
        finder.replaceAll(target, u"a", u"ab", {}, answers.question());
        EXPECT_EQ(target.text(), row.result) << row.rule;
        EXPECT_EQ(answers.asked, row.asked) << row.rule;
    }
}

// A whole word is judged by the text as it reads after the replacements before it, as pressing
// Replace for each match judges it.
TEST(FindReplace, ReplaceAllGivesWhatReplacingEachMatchGives) {
    struct Row {
        std::string rule;
        std::u16string text, what, with;
        SearchOptions options;
    };
    const SearchOptions wholeWord{true, false};
    // In the first row the second " x" follows an x in the original text, but a - once the first
    // match is replaced. Judging both matches against the original text would therefore give
    // another result than stepping through them.
    const std::vector<Row> rows{
        {"a replacement ending in a blank makes the next match a whole word", u"( x x)", u" x", u" -", wholeWord},
        {"a replacement ending in a letter makes the next match part of a word", u"; ----", u"--", u"to", wholeWord},
        {"an empty replacement leaves the character before the match", u"a.. ..b ..", u"..", u"", wholeWord},
        {"an empty replacement after a letter", u"x-- --", u"--", u"", wholeWord},
        {"without whole word", u"aaaa", u"aa", u"b", {}},
        {"letters in either case", u"Ä-ä-Ä", u"ä", u"", wholeWord},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        TextTarget oneByOne(row.text);
        FindReplace single;
        single.dialogShown(oneByOne);
        // More answers than a row has matches, so the queue cannot run empty before the search
        // does.
        Answers yes{std::deque<ReplaceAnswer>(64, ReplaceAnswer::Yes)};
        // The body is empty because replaceOne finds, asks and replaces by itself; the loop ends
        // at the first outcome other than Replaced.
        while (single.replaceOne(oneByOne, row.what, row.with, row.options, yes.question()) == ReplaceOutcome::Replaced) {
        }
        // Both ways through replaceAll are held to the same result: one All, which replaces the
        // rest without asking, and a Yes for each match. The expected text comes from the single
        // steps above, not from the table.
        for (const auto& answers : {std::deque<ReplaceAnswer>{ReplaceAnswer::All},
                                    std::deque<ReplaceAnswer>(64, ReplaceAnswer::Yes)}) {
            TextTarget all(row.text);
            FindReplace finder;
            finder.dialogShown(all);
            Answers given{answers};
            finder.replaceAll(all, row.what, row.with, row.options, given.question());
            EXPECT_EQ(all.text(), oneByOne.text());
        }
    }
}

// Asked matches are replaced one by one, those after All in one edit; every edit after the
// first joins its undo step, so one undo takes the whole Replace All back.
TEST(FindReplace, ReplaceAllIsOneUndoStep) {
    TextTarget target(u"Ärger ärger x ÄRGER ärger");
    FindReplace finder;
    finder.dialogShown(target);
    // Four matches but three answers: the first is replaced, the second skipped, and All covers
    // the third and the fourth without another question.
    Answers answers{{ReplaceAnswer::Yes, ReplaceAnswer::No, ReplaceAnswer::All}};
    finder.replaceAll(target, u"ärger", u"Freude!", {}, answers.question());
    EXPECT_EQ(target.text(), u"Freude! ärger x Freude! Freude!");
    EXPECT_EQ(answers.asked, 3);
    ASSERT_EQ(target.edits.size(), 2u);
    EXPECT_EQ(target.edits[0].matches, 1);
    EXPECT_FALSE(target.edits[0].sameUndoStep);
    // The skipped match leaves no edit behind, so the batch after All is the second entry and
    // joins the undo step of the first.
    EXPECT_EQ(target.edits[1].matches, 2);
    EXPECT_TRUE(target.edits[1].sameUndoStep);
    // The last match starts at 24 in the changed text and "Freude!" has 7 units, so range and
    // caret both stand at 31, the end of the text.
    EXPECT_EQ(finder.findStart(), 31);
    EXPECT_EQ(target.selectionStart(), 31);
}

TEST(FindReplace, ReplaceAllStartsWithAMatchAtTheBeginning) {
    TextTarget target(u"Get x Get");
    FindReplace finder;
    finder.dialogShown(target);
    Answers answers{{ReplaceAnswer::All}};
    // The first match lies at the very start of the range, so a search that began one position
    // further on would leave it unreplaced.
    finder.replaceAll(target, u"Get", u"SEND", {}, answers.question());
    EXPECT_EQ(target.text(), u"SEND x SEND");
    EXPECT_TRUE(target.modified);
}

TEST(FindReplace, SingleReplaceOutcomes) {
    TextTarget target(u"a b a");
    FindReplace finder;
    finder.dialogShown(target);
    // The third answer is never used: by then no "a" is left, and a search without a match returns
    // NotFound before asking. That is why the count below stays at 2.
    Answers answers{{ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::Cancel}};
    EXPECT_EQ(finder.replaceOne(target, u"a", u"X", {}, answers.question()), ReplaceOutcome::Skipped);
    EXPECT_EQ(finder.findStart(), 1);
    EXPECT_FALSE(target.modified);
    EXPECT_EQ(finder.replaceOne(target, u"a", u"XY", {}, answers.question()), ReplaceOutcome::Replaced);
    EXPECT_EQ(target.text(), u"a b XY");
    // The match at 4 was replaced by two units, so the search goes on at 4 + 2 = 6. After the No
    // above it went on at 1, just behind the match it skipped.
    EXPECT_EQ(finder.findStart(), 6);
    EXPECT_TRUE(target.modified);
    EXPECT_EQ(finder.replaceOne(target, u"a", u"X", {}, answers.question()), ReplaceOutcome::NotFound);
    EXPECT_EQ(answers.asked, 2);
}

TEST(FindReplace, Messages) {
    // These texts are compared to the last character, including the blank that ends the question.
    EXPECT_EQ(editor::CouldNotFindMessage("Get"), "Could not find \"Get\" in Script.");
    EXPECT_EQ(editor::ReplaceQuestionText("Get"), "Replace this occurrence of Get? ");
}

}  // namespace
