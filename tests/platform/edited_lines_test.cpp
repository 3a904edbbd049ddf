// The text editor window's lines without the window: what it shows of a text, and that every
// line the user left alone comes back byte for byte. `split` plays the window, which ends a
// line at U+2029, U+FDD0 and U+FDD1 too.
#include "platform/edited_lines.h"
#include "platform/line_matching.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// This and the other two separators are three bytes long in UTF-8, which is the length Split
// compares and skips.
const std::string kParagraph = "\xE2\x80\xA9";  // U+2029
// The UTF-8 byte order mark, which counts as a mark only at the start of the text.
const std::string kMark = "\xEF\xBB\xBF";

// The window's lines for each line, split where the window splits.
std::vector<Lines> Split(const EditedLines& edited) {
    std::vector<Lines> split;
    for (std::size_t i = 0; i < edited.size(); ++i) {
        // Starting with one empty piece gives an empty line its one window line, and a separator
        // at the very end leaves an empty last piece.
        Lines pieces{""};
        const std::string shown = edited.shown(i);
        for (std::size_t at = 0; at < shown.size();) {
            // Testing at every byte is sound because a UTF-8 lead byte never occurs inside another
            // character. A line of para, U+2029 and sep gives the pieces para and sep; the
            // separator itself is dropped, so handBack has to restore it from the original line.
            const bool ends = shown.compare(at, 3, kParagraph) == 0 || shown.compare(at, 3, "\xEF\xB7\x90") == 0 ||
                              shown.compare(at, 3, "\xEF\xB7\x91") == 0;
            if (ends) {
                pieces.emplace_back();
                at += 3;
            } else {
                pieces.back() += shown[at++];
            }
        }
        split.push_back(pieces);
    }
    return split;
}

// The window's lines: it always holds one.
Lines Flat(const std::vector<Lines>& split) {
    Lines flat;
    for (const auto& pieces : split) flat.insert(flat.end(), pieces.begin(), pieces.end());
    // A text without lines therefore shows as one empty line, and handBack must still turn that
    // back into no lines at all.
    return flat.empty() ? Lines{""} : flat;
}

// Lines "line 1" to "line <count>", with the lines given at their index in their place.
Lines Numbered(int count, const std::map<int, std::string>& instead) {
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(instead.count(i) ? instead.at(i) : "line " + std::to_string(i + 1));
    return lines;
}

struct HandBackRow {
    // The rule also becomes the test's name, so it may hold only letters, digits and underscores
    // and must be unique among the rows.
    const char* rule;
    Lines lines;
    // What the user does to the window's lines; nothing when empty.
    std::function<void(Lines&)> edit;
    Lines expected;
};

class HandBack : public ::testing::TestWithParam<HandBackRow> {};

TEST_P(HandBack, GivesEveryLineTheUserLeftAloneAsItCame) {
    const HandBackRow& row = GetParam();
    const EditedLines edited(row.lines);
    // The split is taken before the edit and passed along with the edited lines, so handBack can
    // tell which window lines changed and which original line each came from.
    const auto split = Split(edited);
    Lines now = Flat(split);
    if (row.edit) row.edit(now);
    EXPECT_EQ(edited.handBack(split, now), row.expected) << row.rule;
}

// Some literals are cut in two because a hex escape swallows every hex digit after it: \x9F
// followed directly by e would be read as one escape. In the Latin-1 rows the window adds UTF-8,
// so the bytes C3 A0 must come back as the single byte E0. The euro sign has no Latin-1 byte and
// comes back as its UTF-8 bytes E2 82 AC, while the rest of that line keeps its original bytes.
INSTANTIATE_TEST_SUITE_P(
    Rules, HandBack,
    ::testing::Values(
        HandBackRow{"a_mark_at_the_start_stays", {kMark + "first", "second"}, {}, {kMark + "first", "second"}},
        HandBackRow{"a_line_with_U2029_stays_one_line", {"para" + kParagraph + "sep", "next"}, {},
                    {"para" + kParagraph + "sep", "next"}},
        HandBackRow{"U_FDD0_and_U_FDD1_stay", {"a\xEF\xB7\x90" "b\xEF\xB7\x91" "c"}, {},
                    {"a\xEF\xB7\x90" "b\xEF\xB7\x91" "c"}},
        HandBackRow{"a_text_that_is_no_UTF8_stays", {"Gr\xC3\xB6\xC3\x9F" "e", "caf\xE9"}, {},
                    {"Gr\xC3\xB6\xC3\x9F" "e", "caf\xE9"}},
        HandBackRow{"an_empty_text_stays_empty", {}, {}, {}},
        HandBackRow{"an_edited_Latin1_line_is_Latin1_and_the_others_stay",
                    {"caf\xE9", "para" + kParagraph + "sep", "na\xEF" "ve"},
                    [](Lines& now) { now[2] += " \xC3\xA0"; },  // " à" after "naïve"
                    {"caf\xE9", "para" + kParagraph + "sep", "na\xEF" "ve \xE0"}},
        HandBackRow{"a_character_Latin1_lacks_is_added_once_as_UTF8",
                    {"Gr\xC3\xB6\xC3\x9F" "e", "caf\xE9"},
                    [](Lines& now) { now[0] += " \xE2\x82\xAC"; },  // " €"
                    {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC", "caf\xE9"}},
        HandBackRow{"a_line_typed_above_keeps_the_lines_below",
                    {"para" + kParagraph + "sep"},
                    [](Lines& now) { now.insert(now.begin(), "new"); },
                    {"new", "para" + kParagraph + "sep"}},
        HandBackRow{"the_mark_stays_at_the_start_of_the_text",
                    {kMark + "first"},
                    [](Lines& now) { now.insert(now.begin(), "new"); },
                    {kMark + "new", "first"}},
        HandBackRow{"a_changed_part_of_a_U2029_line_ends_the_line_there",
                    {"para" + kParagraph + "sep", "next"},
                    [](Lines& now) { now[1] = "SEP"; },
                    {"para", "SEP", "next"}},
        HandBackRow{"a_deleted_line_is_gone_and_the_others_stay",
                    {"a", "para" + kParagraph + "sep", "b"},
                    [](Lines& now) { now.erase(now.begin()); },
                    {"para" + kParagraph + "sep", "b"}},
        HandBackRow{"a_line_left_alone_stays_however_many_lines_around_it_go",
                    Numbered(3000, {{1499, "para" + kParagraph + "sep"}}),
                    [](Lines& now) {
                        // Lines 2-1499 and 1501-2200 go; line 1500 shows as two window lines.
                        now.front() += "X";
                        now.erase(now.begin() + 1501, now.begin() + 2201);
                        now.erase(now.begin() + 1, now.begin() + 1499);
                        now.back() += "Y";
                    },
                    [] {
                        Lines kept{"line 1X", "para" + kParagraph + "sep"};
                        for (int i = 2201; i < 3000; ++i) kept.push_back("line " + std::to_string(i));
                        kept.push_back("line 3000Y");
                        return kept;
                    }()}),
    [](const ::testing::TestParamInfo<HandBackRow>& info) { return std::string(info.param.rule); });

// One line that is not UTF-8 makes the whole text Latin-1, even its valid UTF-8 lines. So the
// bytes C3 B6 in the first line are shown as two characters, C3 83 and C2 B6, and the lone E9 as
// C3 A9.
TEST(EditedLines, ShowsUtf8AsItIsAndOtherTextAsLatin1) {
    const EditedLines utf8({kMark + "Gr\xC3\xB6\xC3\x9F" "e"});
    EXPECT_EQ(utf8.encoding(), platform::TextEncoding::Utf8);
    EXPECT_EQ(utf8.shown(0), "Gr\xC3\xB6\xC3\x9F" "e") << "the mark is not shown";
    const EditedLines latin1({"Gr\xC3\xB6" "e", "caf\xE9"});
    EXPECT_EQ(latin1.encoding(), platform::TextEncoding::Latin1);
    EXPECT_EQ(latin1.shown(0), "Gr\xC3\x83\xC2\xB6" "e");
    EXPECT_EQ(latin1.shown(1), "caf\xC3\xA9");
}

struct KeptRow {
    const char* rule;
    Lines before, after;
    // Pairs of the index in before and the index in after, both counted from 0.
    std::vector<std::pair<std::size_t, std::size_t>> kept;
};

// Each row has just one longest answer, so the exact pairs can be compared. In the moved line's
// row, keeping m would save one line and keeping a and b saves two, hence {1, 0} and {2, 1}.
TEST(KeptLines, AreALongestCommonSubsequence) {
    const std::vector<KeptRow> rows{
        {"all kept", {"a", "b"}, {"a", "b"}, {{0, 0}, {1, 1}}},
        {"one changed in the middle", {"a", "b", "c"}, {"a", "x", "c"}, {{0, 0}, {2, 2}}},
        {"inserted and deleted", {"a", "b", "c", "d"}, {"b", "x", "c", "d", "e"}, {{1, 0}, {2, 2}, {3, 3}}},
        {"everything new", {"a"}, {"b", "c"}, {}},
        {"nothing before", {}, {"a"}, {}},
        {"a line moved down", {"m", "a", "b"}, {"a", "b", "m"}, {{1, 0}, {2, 1}}},
    };
    for (const auto& row : rows) EXPECT_EQ(KeptLines(row.before, row.after), row.kept) << row.rule;
}

// The length of a longest common subsequence, by the table.
std::size_t CommonLength(const Lines& a, const Lines& b) {
    // Entry [i][j] is the length for the first i lines of a and the first j of b. The extra row
    // and column of zeros stand for empty beginnings, so the loops can start at 1 and look back
    // without a bounds check.
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

// What holds for any lists: every kept pair is equal lines, rising in both.
void ExpectEqualAndRising(const Lines& a, const Lines& b, const std::vector<std::pair<std::size_t, std::size_t>>& kept) {
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // An index outside its list makes at() throw, which fails the test instead of reading past
        // the end.
        ASSERT_EQ(a.at(kept[k].first), b.at(kept[k].second));
        // Both indexes must rise strictly, so no line is paired twice.
        if (k > 0) ASSERT_TRUE(kept[k].first > kept[k - 1].first && kept[k].second > kept[k - 1].second);
    }
}

// Short lists never pass the search's limit, so their kept lines are a longest common subsequence.
TEST(KeptLines, PairEqualLinesInOrderAsManyAsTheTableFinds) {
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto list = [&] {
        // Lists have 0 to 11 lines of three possible letters, so empty lists and many repeats
        // occur.
        Lines lines(random() % 12);
        for (auto& line : lines) line = std::string(1, static_cast<char>('a' + random() % 3));
        return lines;
    };
    for (int round = 0; round < 500; ++round) {
        const Lines a = list(), b = list();
        const auto kept = KeptLines(a, b);
        // Only the length is compared, because repeated lines allow several longest answers with
        // different pairs.
        EXPECT_EQ(kept.size(), CommonLength(a, b));
        ExpectEqualAndRising(a, b, kept);
    }
}

// Past the limit fewer lines may be kept than a longest common subsequence has; still every kept
// pair is equal lines, rising in both.
TEST(KeptLines, PairEqualLinesInOrderPastTheLimit) {
    std::mt19937 random(11);
    auto list = [&] {
        // Each list has 3000 to 4999 lines drawn from 4000 values, so common lines are scattered
        // among many differences.
        Lines lines(3000 + random() % 2000);
        for (auto& line : lines) line = std::to_string(random() % 4000);
        return lines;
    };
    for (int round = 0; round < 4; ++round) {
        const Lines a = list(), b = list();
        const auto kept = KeptLines(a, b);
        EXPECT_FALSE(kept.empty());
        ExpectEqualAndRising(a, b, kept);
    }
}

TEST(KeptLines, KeepTheCommonStartAndEndOfListsThatDifferInThousandsOfLines) {
    Lines before{"start"}, after{"start"};
    for (int i = 0; i < 3000; ++i) {
        before.push_back("old " + std::to_string(i));
        after.push_back("new " + std::to_string(i));
    }
    before.push_back("end");
    after.push_back("end");
    // The 3000 changed lines take indexes 1 to 3000, which puts "end" at 3001 in both lists.
    EXPECT_EQ(KeptLines(before, after), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {3001, 3001}}));
}

TEST(KeptLines, KeepTheLinesFoundOnceInEachOfListsThatDifferInThousandsOfLines) {
    // Blocks headed by a line found once, then a blank line found in every block, then changed lines.
    Lines before{"first"}, after{"FIRST"};
    std::vector<std::pair<std::size_t, std::size_t>> expected;
    for (int block = 0; block < 30; ++block) {
        // The size before the push is the index the line will get: block 0 has its heading at 1
        // and its blank at 2, and block 1 starts at 103.
        expected.emplace_back(before.size(), after.size());
        before.push_back("block " + std::to_string(block));
        after.push_back("block " + std::to_string(block));
        expected.emplace_back(before.size(), after.size());
        before.emplace_back();
        after.emplace_back();
        for (int i = 0; i < 100; ++i) {
            before.push_back("old " + std::to_string(block) + " " + std::to_string(i));
            after.push_back("new " + std::to_string(block) + " " + std::to_string(i));
        }
    }
    before.push_back("last");
    after.push_back("LAST");
    // A blank line equals every other blank, so it must be paired with the one under the same
    // heading.
    EXPECT_EQ(KeptLines(before, after), expected);
}

}  // namespace
}  // namespace platform
