// Packing and unpacking against libzip itself: round trips with and without a password (the
// archive is listed and read back with libzip), failures that leave the archive as it was,
// hostile archives built here that try to write outside the folder or through a planted link,
// entries that meet on one name, stored name bytes from archives of other systems (the system's
// zip among them), pipes a mask matches, read-only archives and stored dates (read back with
// Python's zipfile).
#include "fixtures/temp_folder.h"
#include "fixtures/unprivileged.h"
#include "fixtures/zip_files.h"
#include "platform/program_output.h"
#include "runner/zip/zip_archive.h"
#include "runner/zip/zip_file_source.h"
#include "runner/zip/zip_packing.h"
#include "runner/zip/zip_unpacking.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

namespace runner {
namespace {

namespace fs = std::filesystem;

// The two method fields hold libzip's own constants, such as ZIP_CM_DEFLATE. An entry that cannot
// be opened gets the content "<unreadable>".
struct Entry {
    std::string content;
    zip_uint16_t compression = 0;
    zip_uint16_t encryption = 0;
};

// The archive's entries as libzip reads them, with the given password.
std::map<std::string, Entry> ListArchive(const fs::path& archive, const char* password = nullptr) {
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &code);
    if (!zip) throw std::runtime_error("cannot open " + archive.string());
    std::map<std::string, Entry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat);
        Entry entry{std::string(stat.size, '\0'), stat.comp_method, stat.encryption_method};
        // Opening an encrypted entry without a password yields null. That is a result the password
        // test checks for, so it is recorded below and not raised as an error.
        zip_file_t* file = zip_fopen_index_encrypted(zip, static_cast<zip_uint64_t>(i), 0, password);
        if (file) {
            // The string is sized for the whole entry first and then cut to the bytes really read,
            // so a short read shows up as different content.
            entry.content.resize(static_cast<std::size_t>(zip_fread(file, entry.content.data(), stat.size)));
            zip_fclose(file);
        } else {
            entry.content = "<unreadable>";
        }
        // Keyed by stored name: a name stored twice would leave one element, the later one. The
        // key is a copy, which matters because stat.name belongs to the archive closed below.
        entries[stat.name] = entry;
    }
    zip_close(zip);
    return entries;
}

// With link set, content is the path the symbolic link points to.
struct HostileEntry {
    std::string name;
    std::string content;
    bool link = false;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this function but not the
// calling test.
void BuildArchive(const fs::path& path, const std::vector<HostileEntry>& entries, const char* password = nullptr) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        // The last argument 0 leaves the buffer with the caller. libzip reads it when the archive
        // is closed, so the entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        // Unix archives keep the file mode in the upper 16 bits of the external attributes.
        // S_IFLNK | 0777 is 0xA1FF, so the value stored is 0xA1FF0000, which marks a symbolic
        // link.
        if (entry.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        if (password) zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Sorted because directory_iterator promises no order. Hidden files and folders are listed as
// well, so a temporary file left behind shows up in the comparisons. A missing folder throws.
std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ZipFiles : public ::testing::Test {
protected:
    // Besides three plain files this lays out things that packing has to leave alone: a hidden
    // file, a file in a subfolder, and a folder whose name ends in .txt and so matches the mask
    // "*.txt".
    void SetUp() override {
        fs::create_directories(work.path() / "in/sub");
        fs::create_directories(work.path() / "in2");
        fs::create_directories(work.path() / "out");
        work.write("in/a.txt", "alpha alpha alpha alpha");
        work.write("in/b.txt", std::string(100000, 'b'));
        work.write("in/c.log", "log line\r\n");
        work.write("in/.hidden.txt", "hidden");
        work.write("in/sub/deep.txt", "deep");
        fs::create_directories(work.path() / "in/folder.txt");
    }
    // Builds the path without looking at the disk, so the name can also be a mask or climb out, as
    // "../in2/a.txt" does.
    std::string In(const char* name) const { return (work.path() / "in" / name).string(); }

    fixtures::TempFolder work{"halcrest-zip"};
};

TEST_F(ZipFiles, PackedFilesGoInUnderTheirNamesDeflatedAndComeBackOut) {
    const fs::path archive = work.path() / "backup.zip";
    std::vector<std::string> progress;
    // The sizes reported are those before compression: a.txt is four words of 5 letters and 3
    // spaces, 23 bytes, and c.log is 8 characters plus CR LF, 10 bytes. The order follows the
    // masks, with the matches of "*.txt" first.
    PackZip(archive.string(), {In("*.txt"), In("c.log")}, "",
            [&](const std::string& name, std::int64_t size) { progress.push_back(name + " " + std::to_string(size)); });
    EXPECT_EQ(progress, (std::vector<std::string>{"a.txt 23", "b.txt 100000", "c.log 10"}));
    const auto entries = ListArchive(archive);
    ASSERT_EQ(entries.size(), 3u) << "no hidden files, folders or subfolders";
    for (const auto& [name, entry] : entries) {
        EXPECT_EQ(entry.compression, ZIP_CM_DEFLATE) << name;
        EXPECT_EQ(entry.encryption, ZIP_EM_NONE) << name;
        EXPECT_EQ(entry.content, work.read("in/" + name)) << name;
    }

    // The skip callback may be empty; the number of skipped entries still comes back as the
    // result.
    int skipped = ExtractZip(archive.string(), (work.path() / "out").string(), "", {});
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(FolderNames(work.path() / "out"), (std::vector<std::string>{"a.txt", "b.txt", "c.log"}));
    EXPECT_EQ(work.read("out/b.txt"), work.read("in/b.txt"));
}

TEST_F(ZipFiles, APasswordEncryptsEveryEntryWithTraditionalPkware) {
    const fs::path archive = work.path() / "secret.zip";
    PackZip(archive.string(), {In("a.txt"), In("c.log")}, "pass word", {});
    // Listing needs no password, as names and methods are stored in the clear; reading the content
    // does.
    for (const auto& [name, entry] : ListArchive(archive)) {
        EXPECT_EQ(entry.encryption, ZIP_EM_TRAD_PKWARE) << name;
        EXPECT_EQ(entry.content, "<unreadable>") << name << " opens without the password";
    }
    for (const auto& [name, entry] : ListArchive(archive, "pass word"))
        EXPECT_EQ(entry.content, work.read("in/" + name)) << name;

    // Nothing here creates the "wrong" folder, and FolderNames throws on a missing one. So the
    // check below also relies on ExtractZip making the target folder before it finds the password
    // to be wrong.
    EXPECT_THROW(ExtractZip(archive.string(), (work.path() / "wrong").string(), "not it", {}), EZipError);
    EXPECT_TRUE(FolderNames(work.path() / "wrong").empty()) << "no file, not even a temporary one";

    EXPECT_EQ(ExtractZip(archive.string(), (work.path() / "right").string(), "pass word", {}), 0);
    EXPECT_EQ(work.read("right/a.txt"), work.read("in/a.txt"));
}

// One wrong password in about 256 passes traditional encryption's check byte; find one for this
// archive so that the garbled data it yields is tested every run.
TEST_F(ZipFiles, AWrongPasswordThatPassesTheCheckByteIsStillAWrongPassword) {
    const fs::path archive = work.path() / "secret.zip";
    PackZip(archive.string(), {In("b.txt")}, "pass word", {});
    std::string slipping;
    // Stops at the first wrong password that libzip accepts on opening. At odds of about 1 in 256
    // the limit is far out of reach; it just keeps the loop finite, and the assertion after it
    // reports a search that found nothing.
    for (int attempt = 0; attempt < 100000 && slipping.empty(); ++attempt) {
        const std::string candidate = "wrong " + std::to_string(attempt);
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(zip, nullptr);
        // Opening compares the check byte but reads no content, so a non-null result means the
        // password slipped through, not that the data is good.
        if (zip_file_t* file = zip_fopen_encrypted(zip, "b.txt", 0, candidate.c_str())) {
            zip_fclose(file);
            slipping = candidate;
        }
        zip_close(zip);
    }
    ASSERT_FALSE(slipping.empty());
    // Caught by hand because the message matters: the garbled data must be reported as a wrong
    // password for b.txt, not as a damaged archive.
    try {
        ExtractZip(archive.string(), (work.path() / "out").string(), slipping, {});
        ADD_FAILURE() << "a wrong password unpacked";
    } catch (const EZipError& error) {
        EXPECT_STREQ(error.what(), "b.txt: Wrong password provided");
    }
    EXPECT_TRUE(FolderNames(work.path() / "out").empty());
}

TEST_F(ZipFiles, PackingAgainReplacesSameNamedEntriesAndKeepsTheOthers) {
    const fs::path archive = work.path() / "again.zip";
    PackZip(archive.string(), {In("a.txt"), In("c.log")}, "", {});
    // Changed between the two calls, so the final content shows which of them supplied the entry.
    // The second call does not name c.log, which has to survive from the first.
    work.write("in/a.txt", "changed");
    PackZip(archive.string(), {In("a.txt")}, "", {});
    const auto entries = ListArchive(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("a.txt").content, "changed");
    EXPECT_EQ(entries.at("c.log").content, "log line\r\n");
}

TEST_F(ZipFiles, AFailedPackLeavesTheArchiveAsItWas) {
    struct Row {
        const char* rule;
        std::vector<std::string> masks;
    };
    // Each row starts with a good mask, so a pack that wrote what it could before failing would
    // change the archive. In the second row in/a.txt and in2/a.txt collide because entries are
    // stored without their folder.
    const std::vector<Row> rows{
        {"a mask that matches no file", {"a.txt", "nothing*.xyz"}},
        {"two files of the same name", {"a.txt", "sub/deep.txt", "../in2/a.txt"}},
    };
    work.write("in2/a.txt", "other a");
    const fs::path archive = work.path() / "kept.zip";
    PackZip(archive.string(), {In("c.log")}, "", {});
    // Whole-file bytes are compared, which also catches an archive rewritten with the same
    // entries.
    const std::string before = fixtures::ReadFileBytes(archive);
    for (const auto& row : rows) {
        std::vector<std::string> masks;
        for (const auto& s : row.masks) masks.push_back(In(s.c_str()));
        EXPECT_THROW(PackZip(archive.string(), masks, "", {}), EZipError) << row.rule;
        EXPECT_EQ(fixtures::ReadFileBytes(archive), before) << row.rule;
    }
    // With no archive there beforehand, a failed pack must not leave a new one either.
    EXPECT_THROW(PackZip((work.path() / "never.zip").string(), {In("none.*")}, "", {}), EZipError);
    EXPECT_FALSE(fs::exists(work.path() / "never.zip"));
}

TEST_F(ZipFiles, AFileThatIsNoArchiveIsNeverOverwritten) {
    work.write("notes.zip", "plain text, not an archive");
    // A file that exists but cannot be read as an archive is an error, not a reason to start a new
    // archive in its place.
    EXPECT_THROW(PackZip((work.path() / "notes.zip").string(), {In("a.txt")}, "", {}), EZipError);
    EXPECT_EQ(work.read("notes.zip"), "plain text, not an archive");
    EXPECT_THROW(ExtractZip((work.path() / "notes.zip").string(), (work.path() / "out").string(), "", {}), EZipError);
}

TEST_F(ZipFiles, TheArchiveIsNeverPackedIntoItself) {
    const fs::path archive = work.path() / "in" / "self.zip";
    PackZip(archive.string(), {In("*.*")}, "", {});
    // Packed twice because self.zip does not exist when the first call starts; from the second
    // call on it matches "*.*" itself.
    PackZip(archive.string(), {In("*.*")}, "", {});
    const auto entries = ListArchive(archive);
    EXPECT_EQ(entries.count("self.zip"), 0u);
    // The three are a.txt, b.txt and c.log. The hidden file, the folders and the archive stay out.
    EXPECT_EQ(entries.size(), 3u);
}

TEST_F(ZipFiles, HostileEntriesAreSkippedAndNothingLandsOutsideTheFolder) {
    const fs::path archive = work.path() / "hostile.zip";
    // The first five names lead outside in different ways: "sub/../../climb.txt", for one, goes
    // down one folder and up two, ending one above the target. The next four meet a link or
    // something already standing in the target folder. The last three are harmless and show that
    // unpacking goes on after the skips.
    BuildArchive(archive, {
                              {"../escape.txt", "up"},
                              {"/tmp/absolute.txt", "abs"},
                              {"sub/../../climb.txt", "climb"},
                              {"..\\backslash.txt", "bs"},
                              {"C:/drive.txt", "drive"},
                              {"link.txt", "/etc/passwd", true},
                              {"planted.txt", "through the link"},
                              {"taken", "a folder stands here"},
                              {"readonly.txt", "over a read-only file"},
                              {"dir/", ""},
                              {"dir/nested.txt", "nested"},
                              {"good.txt", "good"},
                          });
    const fs::path out = work.path() / "out";
    // The folder, the link and the read-only file have to be in place before extraction, since
    // three of the entries are aimed at them.
    fs::create_directories(out / "taken");
    work.write("outside.txt", "untouched");
    // Writing through this link would change outside.txt, whose content is checked at the end.
    fs::create_symlink(work.path() / "outside.txt", out / "planted.txt");
    work.write("out/readonly.txt", "protected");
    // Replacing a file by renaming needs write permission on the folder alone, so the expected
    // skip requires ExtractZip to heed the mode of the file itself.
    fs::permissions(out / "readonly.txt", fs::perms(0444));

    std::vector<std::string> skipped;
    const int count = ExtractZip(archive.string(), out.string(), "",
                                 [&](const std::string& name, const std::string& reason) {
                                     skipped.push_back(name + ": " + reason);
                                 });
    // Skips are reported in archive order, each with the stored name and not the shortened one.
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           "../escape.txt: its stored name leads outside the folder",
                           "/tmp/absolute.txt: its stored name leads outside the folder",
                           "sub/../../climb.txt: its stored name leads outside the folder",
                           "..\\backslash.txt: its stored name leads outside the folder",
                           "C:/drive.txt: its stored name leads outside the folder",
                           "link.txt: the entry is a link",
                           "planted.txt: a link stands in its place",
                           "taken: a folder stands in its place",
                           "readonly.txt: Permission denied",
                       }));
    // Of the 12 entries 9 are skipped and 2 are written. The folder entry "dir/" is neither: it
    // creates nothing and is not counted.
    EXPECT_EQ(count, 9);
    // nested.txt stands directly in the folder because the folder part of a stored name is
    // dropped, so no "dir" appears.
    EXPECT_EQ(FolderNames(out),
              (std::vector<std::string>{"good.txt", "nested.txt", "planted.txt", "readonly.txt", "taken"}));
    EXPECT_EQ(work.read("out/readonly.txt"), "protected");
    EXPECT_EQ(fs::status(out / "readonly.txt").permissions(), fs::perms(0444));
    EXPECT_EQ(work.read("outside.txt"), "untouched");
    EXPECT_TRUE(fs::is_symlink(out / "planted.txt"));
    EXPECT_EQ(work.read("out/nested.txt"), "nested");
    EXPECT_FALSE(fs::exists(work.path() / "escape.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
}

TEST_F(ZipFiles, ADamagedEntryLeavesNoPartialFile) {
    const fs::path archive = work.path() / "damaged.zip";
    std::string noise(50000, '\0');
    std::uint32_t state = 12345;
    // A fixed seed gives the same bytes on each run. Unsigned arithmetic wraps modulo 2^32, and
    // the top byte of each state is used: the first state is 3554416254, which gives 211. Such
    // noise hardly compresses, so the stored data stays long enough to damage in the middle.
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    BuildArchive(archive, {{"first.txt", "fine"}, {"second.txt", noise}});
    std::string bytes = fixtures::ReadFileBytes(archive);
    // The first match is in the local header, because the central directory, which repeats the
    // name, comes at the end of the archive. The 10 is the length of "second.txt".
    const std::size_t data = bytes.find("second.txt") + 10;  // the local header's name, then the data
    // XOR with a nonzero value changes each of the 20 bytes but not the file's length, so the
    // offsets in the central directory still hold and the archive opens. The damage comes to light
    // only when the entry is read.
    for (std::size_t i = data + 20; i < data + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    fixtures::WriteFileBytes(archive, bytes);
    work.write("out/second.txt", "the old file");

    EXPECT_THROW(ExtractZip(archive.string(), (work.path() / "out").string(), "", {}), EZipError);
    // first.txt was finished before the damaged entry and stays. Two names in total also means
    // that no temporary file was left.
    EXPECT_EQ(FolderNames(work.path() / "out"), (std::vector<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(work.read("out/second.txt"), "the old file");
}

TEST_F(ZipFiles, ExtractingReplacesAFileOfTheSameNameKeepingItsMode) {
    struct Row {
        const char* rule;
        fs::perms before;
    };
    // Under the common umask 022 a newly created file would get 0644, which is none of these
    // modes, so losing the old mode would fail each row.
    const std::vector<Row> rows{
        {"a private file stays private", fs::perms(0600)},
        {"a shared file stays shared", fs::perms(0664)},
        {"an executable file stays executable", fs::perms(0755)},
    };
    const fs::path archive = work.path() / "replace.zip";
    PackZip(archive.string(), {In("a.txt")}, "", {});
    for (const Row& row : rows) {
        work.write("out/a.txt", "old");
        // Set again for each row, because the file still carries the mode of the row before.
        fs::permissions(work.path() / "out/a.txt", row.before);
        EXPECT_EQ(ExtractZip(archive.string(), (work.path() / "out").string(), "", {}), 0) << row.rule;
        EXPECT_EQ(work.read("out/a.txt"), work.read("in/a.txt")) << row.rule;
        EXPECT_EQ(fs::status(work.path() / "out/a.txt").permissions(), row.before) << row.rule;
    }
}

using fixtures::ZipFileEntry;
using Names = std::vector<std::string>;

// Gathers each skip as "name: reason" in the order reported. The returned count goes out
// separately through the pointer, so a test can check that it agrees with the number of callbacks.
std::vector<std::string> SkipLines(const fs::path& archive, const fs::path& out, int* count = nullptr) {
    std::vector<std::string> skipped;
    const int n = ExtractZip(archive.string(), out.string(), "", [&](const std::string& name, const std::string& reason) {
        skipped.push_back(name + ": " + reason);
    });
    if (count) *count = n;
    return skipped;
}

TEST_F(ZipFiles, UnzipWritesOneFileToEachNameAndSaysWhichEntryTookIt) {
    struct Row {
        const char* rule;
        std::vector<ZipFileEntry> entries;
        Names skipped;
        std::map<std::string, std::string> files;  // the folder afterwards
    };
    // Names are compared after the folder part is dropped: tree/a/readme.txt takes readme.txt, so
    // tree/b/readme.txt is skipped and its reason names the entry that came first. Only names
    // written in this run count as taken, which is why a file that was there before can still be
    // replaced once.
    const std::vector<Row> rows{
        {"two folders holding one name",
         {{"tree/a/readme.txt", "from a", ""}, {"tree/b/readme.txt", "from b", ""}},
         {"tree/b/readme.txt: readme.txt was already written from tree/a/readme.txt"},
         {{"readme.txt", "from a"}}},
        {"one name stored twice",
         {{"a.txt", "first", ""}, {"b.txt", "b", ""}, {"a.txt", "second", ""}},
         {"a.txt: a.txt was already written from a.txt"},
         {{"a.txt", "first"}, {"b.txt", "b"}}},
        {"names that differ only in case are two files",
         {{"x/Readme.txt", "upper", ""}, {"y/readme.txt", "lower", ""}},
         {},
         {{"Readme.txt", "upper"}, {"readme.txt", "lower"}}},
        {"a file that was there before is replaced by the first entry only",
         {{"one/old.txt", "new one", ""}, {"two/old.txt", "new two", ""}},
         {"two/old.txt: old.txt was already written from one/old.txt"},
         {{"old.txt", "new one"}}},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder folder("halcrest-unzip-names");
        const fs::path archive = folder.path() / "tree.zip";
        fixtures::WriteZipFile(archive, row.entries);
        fs::create_directory(folder.path() / "out");
        folder.write("out/old.txt", "there before");
        std::map<std::string, std::string> files = row.files;
        // old.txt is put into the folder for each row, so a row that does not mention it expects
        // to find it untouched.
        if (!files.count("old.txt")) files["old.txt"] = "there before";

        // Starts at -1 because 0 is a valid result, so a count that was not filled in cannot pass
        // for "nothing skipped".
        int count = -1;
        EXPECT_EQ(SkipLines(archive, folder.path() / "out", &count), row.skipped) << row.rule;
        EXPECT_EQ(count, static_cast<int>(row.skipped.size())) << row.rule;
        std::map<std::string, std::string> found;
        for (const std::string& name : FolderNames(folder.path() / "out")) found[name] = folder.read("out/" + name);
        EXPECT_EQ(found, files) << row.rule;
    }
}

TEST_F(ZipFiles, OnlyALetterAndAColonAtTheStartOfAStoredNameAreADrive) {
    struct Row {
        const char* rule;
        std::string stored;
        std::string written;  // empty: skipped as leading outside the folder
    };
    // A drive needs a letter first and a colon second. "d:relative.txt" is refused even without a
    // slash, while "5:00 report.txt" has its colon in the same place but starts with a digit.
    // "logs/12:30.txt" merely loses its folder.
    const std::vector<Row> rows{
        {"a digit before the colon is a name", "5:00 report.txt", "5:00 report.txt"},
        {"a colon inside the name", "log_12:00.txt", "log_12:00.txt"},
        {"a colon in the file name after a folder", "logs/12:30.txt", "12:30.txt"},
        {"a colon first", ":first.txt", ":first.txt"},
        {"a drive with a separator", "C:/drive.txt", ""},
        {"a drive without one", "d:relative.txt", ""},
    };
    std::vector<ZipFileEntry> entries;
    Names expectedSkips;
    Names expectedFiles;
    for (const Row& row : rows) {
        // The rule doubles as the file's content, so reading a file back proves which row it came
        // from.
        entries.push_back({row.stored, row.rule, ""});
        if (row.written.empty()) expectedSkips.push_back(row.stored + ": its stored name leads outside the folder");
        else expectedFiles.push_back(row.written);
    }
    // Written names are sorted to match FolderNames. The skips stay in archive order, as they are
    // reported.
    std::sort(expectedFiles.begin(), expectedFiles.end());
    const fs::path archive = work.path() / "colons.zip";
    fixtures::WriteZipFile(archive, entries);
    EXPECT_EQ(SkipLines(archive, work.path() / "out"), expectedSkips);
    EXPECT_EQ(FolderNames(work.path() / "out"), expectedFiles);
    for (const Row& row : rows) {
        if (!row.written.empty()) EXPECT_EQ(work.read("out/" + row.written), row.rule) << row.rule;
    }
}

// One entry made by libzip as another system's tool would store it: `encoding` marks the name
// (ZIP_FL_ENC_CP437 stores its bytes without the UTF-8 flag) and `system` is the "made by" host.
void BuildForeignArchive(const fs::path& path, const std::string& name, zip_flags_t encoding, zip_uint8_t system) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // The text is a literal that lasts for the whole program, so libzip can read it on close
    // without owning it. The 7 leaves out the terminating zero.
    zip_source_t* source = zip_source_buffer(zip, "content", 7, 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, encoding);
    ASSERT_GE(index, 0);
    // The host is recorded with the attributes, separately from the name's encoding, so a row can
    // combine, for example, a DOS host with a UTF-8 flag.
    ASSERT_EQ(zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, system, 0644u << 16), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

// The system's zip (Info-ZIP), which stores a name's bytes as the file system gives them.
void SystemZip(const fs::path& archive, const fs::path& file) {
    platform::ProgramRequest request;
    request.program = platform::FindOnPath("zip");
    ASSERT_FALSE(request.program.empty()) << "the zip program is missing (scripts/setup.sh installs it)";
    // -j drops the folder path, so the stored name is the bare file name, as with PackZip; -q
    // keeps the program quiet.
    request.arguments = {"-q", "-j", archive.string(), file.string()};
    // Pins the locale, so the result does not depend on the settings of the machine running the
    // test.
    request.environment = {"LC_ALL=C"};
    const platform::ProgramOutput result = platform::RunProgram(request);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(ZipFiles, UnzipKeepsNameBytesAndReadsCodePage437OnlyFromDosAndWindows) {
    const std::string latin1 = "lat1-\xE9.txt";                               // é in Latin-1
    const std::string utf8 = "\xC3\xA4rger-gr\xC3\xB6\xC3\x9F" "e.txt";        // ärger-größe.txt
    const std::string cyrillic = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";  // привет.txt
    const std::string cp437 = "\x84rger.txt";                                  // ärger.txt in CP437
    enum Maker { Ours, SystemZipTool, Python, Libzip };
    // encoding and system matter to the Libzip rows alone; the other makers ignore them, hence the
    // zeros.
    struct Row {
        const char* rule;
        Maker maker;
        std::string stored;
        zip_flags_t encoding;
        zip_uint8_t system;
        std::string written;
    };
    // The byte 0x84 is "ä" in code page 437 and must come out as the UTF-8 bytes C3 A4, but only
    // for a DOS or Windows host without the UTF-8 flag. The Latin-1 byte 0xE9 is no valid UTF-8 on
    // its own and still has to reach the file name unchanged.
    const std::vector<Row> rows{
        {"ZIP then UNZIP of a Latin-1 name", Ours, latin1, 0, 0, latin1},
        {"ZIP then UNZIP of a UTF-8 name", Ours, utf8, 0, 0, utf8},
        {"the system zip, a Latin-1 name", SystemZipTool, latin1, 0, 0, latin1},
        {"the system zip, a UTF-8 name without the UTF-8 flag", SystemZipTool, cyrillic, 0, 0, cyrillic},
        {"a Unix archive with the UTF-8 flag", Python, utf8, 0, 0, utf8},
        {"a Latin-1 name from a system other than DOS or Windows", Libzip, latin1, ZIP_FL_ENC_CP437, ZIP_OPSYS_OS_X, latin1},
        {"a DOS archive's CP437 name", Libzip, cp437, ZIP_FL_ENC_CP437, ZIP_OPSYS_DOS, "\xC3\xA4rger.txt"},
        {"a Windows archive's CP437 name", Libzip, cp437, ZIP_FL_ENC_CP437, ZIP_OPSYS_WINDOWS_NTFS, "\xC3\xA4rger.txt"},
        {"a DOS archive's name with the UTF-8 flag", Libzip, utf8, ZIP_FL_ENC_UTF_8, ZIP_OPSYS_DOS, utf8},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder folder("halcrest-unzip-bytes");
        const fs::path archive = folder.path() / "names.zip";
        fs::create_directory(folder.path() / "in");
        // Written for each row, though only the first two makers read it. The other two take the
        // name and content directly.
        folder.write("in/" + row.stored, "content");
        switch (row.maker) {
            case Ours: PackZip(archive.string(), {folder.file("in/" + row.stored).string()}, "", {}); break;
            case SystemZipTool: SystemZip(archive, folder.file("in/" + row.stored)); break;
            case Python: fixtures::WriteZipFile(archive, {{row.stored, "content", ""}}); break;
            case Libzip: BuildForeignArchive(archive, row.stored, row.encoding, row.system); break;
        }
        fs::create_directory(folder.path() / "out");
        EXPECT_EQ(ExtractZip(archive.string(), folder.file("out").string(), "", {}), 0) << row.rule;
        // Comparing the whole listing also rules out a second file under another spelling of the
        // name.
        EXPECT_EQ(FolderNames(folder.path() / "out"), Names{row.written}) << row.rule;
    }
}

// A listening socket file at `path`; closed (the file stays) when the test ends.
class SocketFile {
public:
    explicit SocketFile(const fs::path& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and one byte is held back, so the path stays terminated. A path
        // longer than the field would be cut short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // bind is what creates the file. A constructor cannot use ASSERT, which returns a
        // value-less result, so a failure is recorded and the test goes on.
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    }
    ~SocketFile() { close(fd_); }

private:
    int fd_;
};

TEST_F(ZipFiles, PackingSkipsWhatIsNoRegularFileAndNeverWaitsOnIt) {
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // pack that opened it that way would hang.
    ASSERT_EQ(mkfifo(In("pipe.txt").c_str(), 0644), 0);
    SocketFile socketFile(In("socket.txt"));
    // The links cover three outcomes of following one: a device, a target that does not exist, and
    // a loop that the system gives up on.
    fs::create_symlink("/dev/null", In("device.txt"));
    fs::create_symlink("nowhere.txt", In("broken.txt"));
    fs::create_symlink("loop.txt", In("loop.txt"));
    const fs::path archive = work.path() / "regular.zip";
    Names skipped;
    // The callback receives the full path, so it is cut to the file name to keep the expected
    // lines free of the temporary folder.
    const int count = PackZip(archive.string(), {In("*.txt")}, "", {}, [&](const std::string& name, const std::string& reason) {
        skipped.push_back(fs::path(name).filename().string() + ": " + reason);
    });
    std::sort(skipped.begin(), skipped.end());
    // in/folder.txt matches the mask too but is missing from this list: folders are passed over
    // silently, while the other things that cannot be packed are reported.
    EXPECT_EQ(skipped, (Names{"broken.txt: No such file or directory", "device.txt: it is not a regular file",
                              "loop.txt: Too many levels of symbolic links", "pipe.txt: it is not a regular file",
                              "socket.txt: it is not a regular file"}));
    EXPECT_EQ(count, 5);
    const auto entries = ListArchive(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("a.txt").content, work.read("in/a.txt"));
    EXPECT_EQ(entries.at("b.txt").content, work.read("in/b.txt"));

    Names alone;
    // The mask did match something, so the call returns a count of 1 and does not throw as it does
    // for a mask without any match.
    EXPECT_EQ(PackZip(archive.string(), {In("pipe.txt")}, "", {},
                      [&](const std::string& name, const std::string&) { alone.push_back(name); }),
              1)
        << "a mask that matches only a pipe is no mask that matches nothing";
    EXPECT_EQ(alone, (Names{In("pipe.txt")}));
}

TEST_F(ZipFiles, AnArchiveReachedThroughALinkIsUpdatedWhereTheLinkLeads) {
    fs::create_directories(work.path() / "backups");
    const fs::path real = work.path() / "backups/2026-12-18.zip";
    ASSERT_EQ(PackZip(real.string(), {In("a.txt")}, "", {}, {}), 0);
    const fs::path link = work.path() / "latest.zip";
    // The target is relative and is resolved from the link's own folder, not from the current
    // directory.
    fs::create_symlink("backups/2026-12-18.zip", link);
    ASSERT_EQ(PackZip(link.string(), {In("b.txt")}, "", {}, {}), 0);
    // Renaming a new archive over the link's name would turn the link into a plain file and leave
    // the real archive with one entry.
    EXPECT_TRUE(fs::is_symlink(link));
    const auto entries = ListArchive(real);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries.count("a.txt") && entries.count("b.txt"));
}

// libzip would read a pipe until a writer came and rename its new archive over a device.
TEST_F(ZipFiles, AnArchiveNameThatIsNoRegularFileIsRefusedAndStays) {
    const fs::path pipe = work.path() / "pipe.zip";
    const fs::path device = work.path() / "device.zip";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Creating a character device needs the CAP_MKNOD capability on Linux; without it the test
    // stops at this assertion.
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const fs::path& archive : {pipe, device}) {
        try {
            PackZip(archive.string(), {In("a.txt")}, "", {}, {});
            ADD_FAILURE() << archive << " was written";
        } catch (const EZipError& error) {
            EXPECT_EQ(std::string(error.what()), archive.string() + ": it is not a regular file");
        }
    }
    // The file types are checked as well as the error, since a regular file put in either place
    // would also exist under that name.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_character_file(device));
}

TEST_F(ZipFiles, AFileSwappedForAPipeAfterTheSearchFailsTheWriteInsteadOfWaiting) {
    const fs::path archive = work.path() / "swapped.zip";
    PackZip(archive.string(), {In("c.log")}, "", {});
    const std::string before = fixtures::ReadFileBytes(archive);

    // Works one level below PackZip, because the file has to change between adding the entry and
    // closing the archive, a moment PackZip gives no access to.
    ZipArchive zip(archive.string(), 0);
    std::string failure;
    // 23 is the size of a.txt as the search would have found it. The source reports its own error
    // through failure, which is read after Close.
    zip_source_t* source = RegularFileSource(zip.get(), In("a.txt"), 23, std::time(nullptr), failure);
    ASSERT_GE(zip_file_add(zip.get(), "a.txt", source, 0), 0);
    // Adding the entry read no content yet; that happens in Close. By then the name leads to a
    // pipe, so a check made earlier no longer holds and the source has to check again when it
    // opens the file.
    fs::remove(In("a.txt"));
    ASSERT_EQ(mkfifo(In("a.txt").c_str(), 0644), 0);
    EXPECT_THROW(zip.Close(), EZipError);
    EXPECT_EQ(failure, In("a.txt") + ": it is not a regular file");
    EXPECT_EQ(fixtures::ReadFileBytes(archive), before);
}

// "YYYY-MM-DD hh:mm:ss" as local time.
std::time_t LocalTime(const std::string& text) {
    // Zeroed first because strptime fills in only the fields its format names.
    std::tm parts{};
    strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
    // -1 makes mktime work out whether daylight saving time applies. With 0, a summer time would
    // come out an hour off in zones that use it.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

TEST_F(ZipFiles, DatesOutsideTheZipRangeAreStoredAsItsNearestEnd) {
    struct Row {
        const char* rule;
        std::string modified;
        std::string stored;
    };
    // Zip dates count years from 1980 in 7 bits, so 2107 is the last, and seconds in steps of two.
    // That is why the upper end is 23:59:58 and the date inside the range has an even second.
    const std::vector<Row> rows{
        {"long before 1980", "1975-06-15 12:30:00", "1980-01-01 00:00:00"},
        {"the last second before 1980", "1979-12-31 23:59:59", "1980-01-01 00:00:00"},
        {"the first zip date", "1980-01-01 00:00:00", "1980-01-01 00:00:00"},
        {"a date inside", "2024-05-06 07:08:10", "2024-05-06 07:08:10"},
        {"the last zip date", "2107-12-31 23:59:58", "2107-12-31 23:59:58"},
        {"the first second after 2107", "2108-01-01 00:00:00", "2107-12-31 23:59:58"},
        {"long after 2107", "2110-03-01 08:00:00", "2107-12-31 23:59:58"},
    };
    std::vector<std::string> masks;
    std::vector<ZipFileEntry> expected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "dated" + std::to_string(i) + ".txt";
        work.write("in2/" + name, rows[i].rule);
        const std::time_t modified = LocalTime(rows[i].modified);
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        // Set after the file is written, since writing would move the modification time to now.
        ASSERT_EQ(utimensat(AT_FDCWD, (work.path() / "in2" / name).c_str(), times, 0), 0) << rows[i].rule;
        masks.push_back((work.path() / "in2" / name).string());
        // The entries are expected in the order of the masks, and the rule serves as content here
        // too.
        expected.push_back({name, rows[i].rule, rows[i].stored});
    }
    const fs::path archive = work.path() / "dated.zip";
    PackZip(archive.string(), masks, "", {});
    EXPECT_EQ(fixtures::ReadZipFile(archive), expected);
}

TEST(ZipArchiveProtection, AnArchiveThisUserMayNotWriteStaysAsItWas) {
    // Permission bits do not hold back root, so the refusal can be seen only as an ordinary user.
    UNPRIVILEGED_TEST();
    struct Row {
        const char* rule;
        unsigned archiveMode;
    };
    // With 0044 the owner is refused although others may read: Unix applies the owner's bits to
    // the owner and does not go on to the rest.
    const std::vector<Row> rows{
        {"a read-only archive", 0444},
        {"an archive without any permission for its owner", 0044},
    };
    for (const Row& row : rows) {
        fixtures::TempFolder folder("halcrest-zip-ro");
        folder.write("one.txt", "one");
        folder.write("two.txt", "two");
        const fs::path archive = folder.path() / "ro.zip";
        PackZip(archive.string(), {folder.file("one.txt").string()}, "", {});
        // Read before the mode changes, because with 0044 the owner could no longer open the file.
        const std::string before = fixtures::ReadFileBytes(archive);
        fs::permissions(archive, fs::perms(row.archiveMode));
        try {
            PackZip(archive.string(), {folder.file("two.txt").string()}, "", {});
            ADD_FAILURE() << row.rule << " was rewritten";
        } catch (const EZipError& error) {
            EXPECT_EQ(std::string(error.what()), archive.string() + ": Permission denied") << row.rule;
        }
        // The mode has to be compared before the next line adds the read permission that the byte
        // comparison needs.
        EXPECT_EQ(static_cast<unsigned>(fs::status(archive).permissions()), row.archiveMode) << row.rule;
        fs::permissions(archive, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(fixtures::ReadFileBytes(archive), before) << row.rule;
    }
}

}  // namespace
}  // namespace runner
