// Packing and unpacking against libzip itself: round trips with and without a password (the
// archive is listed and read back with libzip), failures that leave the archive as it was, and
// hostile archives built here that try to write outside the folder or through a planted link.
#include "fixtures/temp_folder.h"
#include "runner/zip/zip_archive.h"
#include "runner/zip/zip_packing.h"
#include "runner/zip/zip_unpacking.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <map>

namespace runner {
namespace {

namespace fs = std::filesystem;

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
        zip_file_t* file = zip_fopen_index_encrypted(zip, static_cast<zip_uint64_t>(i), 0, password);
        if (file) {
            entry.content.resize(static_cast<std::size_t>(zip_fread(file, entry.content.data(), stat.size)));
            zip_fclose(file);
        } else {
            entry.content = "<unreadable>";
        }
        entries[stat.name] = entry;
    }
    zip_close(zip);
    return entries;
}

struct HostileEntry {
    std::string name;
    std::string content;
    bool link = false;
};

void BuildArchive(const fs::path& path, const std::vector<HostileEntry>& entries, const char* password = nullptr) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        zip_source_t* source = zip_source_buffer(zip, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        if (entry.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        if (password) zip_file_set_encryption(zip, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, password);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ZipFiles : public ::testing::Test {
protected:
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
    std::string In(const char* name) const { return (work.path() / "in" / name).string(); }

    fixtures::TempFolder work{"halcrest-zip"};
};

TEST_F(ZipFiles, PackedFilesGoInUnderTheirNamesDeflatedAndComeBackOut) {
    const fs::path archive = work.path() / "backup.zip";
    std::vector<std::string> progress;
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

    int skipped = ExtractZip(archive.string(), (work.path() / "out").string(), "", {});
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(FolderNames(work.path() / "out"), (std::vector<std::string>{"a.txt", "b.txt", "c.log"}));
    EXPECT_EQ(work.read("out/b.txt"), work.read("in/b.txt"));
}

TEST_F(ZipFiles, APasswordEncryptsEveryEntryWithTraditionalPkware) {
    const fs::path archive = work.path() / "secret.zip";
    PackZip(archive.string(), {In("a.txt"), In("c.log")}, "pass word", {});
    for (const auto& [name, entry] : ListArchive(archive)) {
        EXPECT_EQ(entry.encryption, ZIP_EM_TRAD_PKWARE) << name;
        EXPECT_EQ(entry.content, "<unreadable>") << name << " opens without the password";
    }
    for (const auto& [name, entry] : ListArchive(archive, "pass word"))
        EXPECT_EQ(entry.content, work.read("in/" + name)) << name;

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
    for (int attempt = 0; attempt < 100000 && slipping.empty(); ++attempt) {
        const std::string candidate = "wrong " + std::to_string(attempt);
        int error = 0;
        zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
        ASSERT_NE(zip, nullptr);
        if (zip_file_t* file = zip_fopen_encrypted(zip, "b.txt", 0, candidate.c_str())) {
            zip_fclose(file);
            slipping = candidate;
        }
        zip_close(zip);
    }
    ASSERT_FALSE(slipping.empty());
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
    const std::vector<Row> rows{
        {"a mask that matches no file", {"a.txt", "nothing*.xyz"}},
        {"two files of the same name", {"a.txt", "sub/deep.txt", "../in2/a.txt"}},
    };
    work.write("in2/a.txt", "other a");
    const fs::path archive = work.path() / "kept.zip";
    PackZip(archive.string(), {In("c.log")}, "", {});
    const std::string before = fixtures::ReadFileBytes(archive);
    for (const auto& row : rows) {
        std::vector<std::string> masks;
        for (const auto& s : row.masks) masks.push_back(In(s.c_str()));
        EXPECT_THROW(PackZip(archive.string(), masks, "", {}), EZipError) << row.rule;
        EXPECT_EQ(fixtures::ReadFileBytes(archive), before) << row.rule;
    }
    EXPECT_THROW(PackZip((work.path() / "never.zip").string(), {In("none.*")}, "", {}), EZipError);
    EXPECT_FALSE(fs::exists(work.path() / "never.zip"));
}

TEST_F(ZipFiles, AFileThatIsNoArchiveIsNeverOverwritten) {
    work.write("notes.zip", "plain text, not an archive");
    EXPECT_THROW(PackZip((work.path() / "notes.zip").string(), {In("a.txt")}, "", {}), EZipError);
    EXPECT_EQ(work.read("notes.zip"), "plain text, not an archive");
    EXPECT_THROW(ExtractZip((work.path() / "notes.zip").string(), (work.path() / "out").string(), "", {}), EZipError);
}

TEST_F(ZipFiles, TheArchiveIsNeverPackedIntoItself) {
    const fs::path archive = work.path() / "in" / "self.zip";
    PackZip(archive.string(), {In("*.*")}, "", {});
    PackZip(archive.string(), {In("*.*")}, "", {});
    const auto entries = ListArchive(archive);
    EXPECT_EQ(entries.count("self.zip"), 0u);
    EXPECT_EQ(entries.size(), 3u);
}

TEST_F(ZipFiles, HostileEntriesAreSkippedAndNothingLandsOutsideTheFolder) {
    const fs::path archive = work.path() / "hostile.zip";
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
    fs::create_directories(out / "taken");
    work.write("outside.txt", "untouched");
    fs::create_symlink(work.path() / "outside.txt", out / "planted.txt");
    work.write("out/readonly.txt", "protected");
    fs::permissions(out / "readonly.txt", fs::perms(0444));

    std::vector<std::string> skipped;
    const int count = ExtractZip(archive.string(), out.string(), "",
                                 [&](const std::string& name, const std::string& reason) {
                                     skipped.push_back(name + ": " + reason);
                                 });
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
    EXPECT_EQ(count, 9);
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
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    BuildArchive(archive, {{"first.txt", "fine"}, {"second.txt", noise}});
    std::string bytes = fixtures::ReadFileBytes(archive);
    const std::size_t data = bytes.find("second.txt") + 10;  // the local header's name, then the data
    for (std::size_t i = data + 20; i < data + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    fixtures::WriteFileBytes(archive, bytes);
    work.write("out/second.txt", "the old file");

    EXPECT_THROW(ExtractZip(archive.string(), (work.path() / "out").string(), "", {}), EZipError);
    EXPECT_EQ(FolderNames(work.path() / "out"), (std::vector<std::string>{"first.txt", "second.txt"}));
    EXPECT_EQ(work.read("out/second.txt"), "the old file");
}

TEST_F(ZipFiles, ExtractingReplacesAFileOfTheSameNameKeepingItsMode) {
    struct Row {
        const char* rule;
        fs::perms before;
    };
    const std::vector<Row> rows{
        {"a private file stays private", fs::perms(0600)},
        {"a shared file stays shared", fs::perms(0664)},
        {"an executable file stays executable", fs::perms(0755)},
    };
    const fs::path archive = work.path() / "replace.zip";
    PackZip(archive.string(), {In("a.txt")}, "", {});
    for (const Row& row : rows) {
        work.write("out/a.txt", "old");
        fs::permissions(work.path() / "out/a.txt", row.before);
        EXPECT_EQ(ExtractZip(archive.string(), (work.path() / "out").string(), "", {}), 0) << row.rule;
        EXPECT_EQ(work.read("out/a.txt"), work.read("in/a.txt")) << row.rule;
        EXPECT_EQ(fs::status(work.path() / "out/a.txt").permissions(), row.before) << row.rule;
    }
}

}  // namespace
}  // namespace runner
