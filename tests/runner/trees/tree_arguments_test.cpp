// The tree commands' selections taken apart, and the rules that keep a walk finite.
#include "runner/transfers/tree_arguments.h"
#include "runner/transfers/tree_loops.h"

#include <gtest/gtest.h>

namespace runner {
namespace {

// One split to check: `folder` and `mask` are the expected halves of `selection`, and `rule` is
// the text printed when a row fails.
struct RemoteRow {
    const char* rule;
    const char* selection;
    const char* folder;
    const char* mask;
};

const RemoteRow kRemoteRows[] = {
    {"every file of a folder gives the empty mask", "/pub/*.*", "/pub", ""},
    {"another mask is kept", "/pub/*.txt", "/pub", "*.txt"},
    {"backslashes are written back as slashes", "\\pub\\docs\\*.txt", "/pub/docs", "*.txt"},
    {"the root alone stays the root", "/*.*", "/", ""},
    {"a relative folder stays relative", "pub/*", "pub", "*"},
    {"no folder part gives an empty folder", "*.*", "", ""},
    {"a name without folder is the mask", "a*.txt", "", "a*.txt"},
};

TEST(TreeArguments, RemoteSpecifications) {
    for (const RemoteRow& row : kRemoteRows) {
        const TreeSelection split = SplitRemoteTreeSelection(row.selection);
        EXPECT_EQ(split.folder, row.folder) << row.rule;
        EXPECT_EQ(split.mask, row.mask) << row.rule;
    }
}

// Unlike the remote split, this one keeps `*.*` as the mask and returns an empty result, not an
// empty folder, when the selection names no folder. Each ASSERT_TRUE therefore has to come before
// the result is dereferenced.
TEST(TreeArguments, LocalSpecifications) {
    auto split = SplitLocalTreeSelection("/data/out/*.*");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->folder, "/data/out");
    EXPECT_EQ(split->mask, "*.*");
    split = SplitLocalTreeSelection("out\\sub\\*.txt");
    ASSERT_TRUE(split) << "a backslash separates too";
    EXPECT_EQ(split->folder, "out/sub");
    EXPECT_EQ(split->mask, "*.txt");
    split = SplitLocalTreeSelection("/*.*");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->folder, "/") << "the root keeps its separator";
    EXPECT_FALSE(SplitLocalTreeSelection("*.*")) << "no folder part: no walk from the root";
    EXPECT_FALSE(SplitLocalTreeSelection("C:*.*")) << "a drive prefix is no folder here";
}

// The second argument is applied to the first, and climbing stops at the root: from `/pub/a`,
// `../../..` passes `/pub` and `/`, and the third step stays at `/`. An absolute second argument
// replaces the base, and doubled or trailing slashes are dropped.
TEST(TreeLoops, RemotePathsResolveAsText) {
    EXPECT_EQ(ResolveRemotePath("/pub/a", ".."), "/pub");
    EXPECT_EQ(ResolveRemotePath("/pub/a", "../../.."), "/");
    EXPECT_EQ(ResolveRemotePath("/pub/a", "./b/../c"), "/pub/a/c");
    EXPECT_EQ(ResolveRemotePath("/pub/a", "/etc//x/"), "/etc/x");
    EXPECT_EQ(ResolveRemotePath("/pub/a", "."), "/pub/a");
}

// The order of the arguments matters: the first is the folder tested for being above, the second
// the one it is compared with.
TEST(TreeLoops, AFolderAboveOrItselfLeadsBack) {
    EXPECT_TRUE(IsSameOrAbove("/pub", "/pub/a"));
    EXPECT_TRUE(IsSameOrAbove("/pub/a", "/pub/a"));
    EXPECT_TRUE(IsSameOrAbove("/", "/pub/a"));
    EXPECT_FALSE(IsSameOrAbove("/pub/ab", "/pub/a")) << "a name that only starts alike";
    EXPECT_FALSE(IsSameOrAbove("/pub/a/b", "/pub/a")) << "a folder below";
    EXPECT_FALSE(IsSameOrAbove("/other", "/pub/a"));
}

TEST(TreeLoops, LinkTargetsComeFromTheRawLine) {
    ftpclient::ListingResult listing;
    listing.RawListing = {"drwxr-xr-x 2 u g 4096 Jan 1 2020 real",
                          "lrwxrwxrwx 1 u g 2 Jan 1 2020 up -> ..",
                          "lrwxrwxrwx 1 u g 2 Jan 1 2020 away -> /srv/x"};
    // These entries mark links by the leading `l` of the mode but hold no target, so `..` and
    // `/srv/x` can only come from RawListing.
    listing.Dirs = {{"real", "2", "", "drwxr-xr-x"}, {"up", "2", "", "lrwxrwxrwx"}, {"away", "2", "", "lrwxrwxrwx"}};
    EXPECT_FALSE(ListedLinkTarget(listing, 0));
    EXPECT_EQ(ListedLinkTarget(listing, 1), "..");
    EXPECT_EQ(ListedLinkTarget(listing, 2), "/srv/x");
    // Three folders are listed, so index 3 is one past the end and must give no target.
    EXPECT_FALSE(ListedLinkTarget(listing, 3));
}

}  // namespace
}  // namespace runner
