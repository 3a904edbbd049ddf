// The file-backed registry: every value type round trips with any bytes in key, name and data;
// missing keys and values read as missing; names are data, never paths; writers in parallel
// lose nothing; a file that does not parse is never overwritten; no call waits for ever.
#include "fixtures/temp_folder.h"
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Holds what could break a text file of keys and values: backslash, quotes, brackets, line ends,
// control bytes, a letter of two bytes and a zero byte. Used as a key, its backslash divides it
// into two parts.
constexpr char kHostileBytes[] = "a\\b \"q\" ]x[\r\n\t\x01\x7F\xC3\xA9 end\0nul";
// Built with an explicit length, because a string made from the pointer alone would end at the
// zero byte and lose "nul". The 1 taken off is the terminator that the literal adds.
const std::string kHostile(kHostileBytes, sizeof kHostileBytes - 1);

struct RoundTrip {
    const char* rule;
    std::string key;
    std::string name;
    RegistryValue value;
};

TEST(RegistryStore, EveryValueTypeRoundTrips) {
    // The string types carry their data in the text and a DWORD carries it in the number; the
    // other member stays empty or 0. The DWORD has its highest bit set, so it would come back
    // changed if it passed through a signed number on the way. An empty key stands for the root
    // itself.
    const std::vector<RoundTrip> rows{
        {"string value", "Software\\Acme\\Tool", "Name", {RegistryValueType::String, "plain text", 0}},
        {"expandable string keeps its variables", "Software\\Acme", "Path", {RegistryValueType::ExpandString, "%HOME%\\bin", 0}},
        {"DWORD keeps all 32 bits", "Software\\Acme", "Count", {RegistryValueType::Dword, {}, 0xC0000103u}},
        {"empty string value", "Software\\Acme", "Empty", {RegistryValueType::String, "", 0}},
        {"hostile bytes in key, name and data", kHostile, kHostile, {RegistryValueType::String, kHostile, 0}},
        {"value of the root key itself", "", "AtRoot", {RegistryValueType::String, "root", 0}},
    };
    fixtures::TempFolder folder("halcrest-registry");
    // Each value is written by a store of its own that is gone afterwards, so what the reader
    // finds has come from the file and not from memory. Each write must also keep the values
    // written before it.
    for (const auto& row : rows) RegistryStore(folder.path()).WriteValue(RegistryRoot::CurrentUser, row.key, row.name, row.value);
    RegistryStore reader(folder.path());
    for (const auto& row : rows) {
        // The whole value is compared, so a string that comes back as another type fails even if
        // its text is right.
        EXPECT_EQ(reader.ReadValue(RegistryRoot::CurrentUser, row.key, row.name), row.value) << row.rule;
        EXPECT_TRUE(reader.KeyExists(RegistryRoot::CurrentUser, row.key)) << row.rule;
    }
}

TEST(RegistryStore, MissingKeysAndValuesReadAsMissing) {
    fixtures::TempFolder folder("halcrest-registry");
    RegistryStore store(folder.path());
    EXPECT_FALSE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Nothing"));
    EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, "Software\\Nothing", "Name"), std::nullopt);
    // A key can exist without any values. Reading from it gives the same empty result as reading
    // from a key that isn't there, so KeyExists is what tells the two apart.
    store.CreateKey(RegistryRoot::CurrentUser, "Software\\Nothing");
    EXPECT_TRUE(store.KeyExists(RegistryRoot::CurrentUser, "Software\\Nothing"));
    EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, "Software\\Nothing", "Name"), std::nullopt);
    // Roots are separate stores.
    EXPECT_FALSE(store.KeyExists(RegistryRoot::LocalMachine, "Software\\Nothing"));
}

TEST(RegistryStore, NamesCompareWithoutCaseAndEmptyPathPartsAreIgnored) {
    fixtures::TempFolder folder("halcrest-registry");
    RegistryStore store(folder.path());
    store.WriteValue(RegistryRoot::Users, "Software\\Acme", "Name", {RegistryValueType::String, "one", 0});
    // Leading, doubled and trailing backslashes make empty parts, which are dropped. What remains
    // is "SOFTWARE" and "acme", the same key as above, so "two" replaces "one".
    store.WriteValue(RegistryRoot::Users, "\\SOFTWARE\\\\acme\\", "NAME", {RegistryValueType::String, "two", 0});
    const auto value = store.ReadValue(RegistryRoot::Users, "software\\ACME", "name");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, "two");
}

TEST(RegistryStore, KeyAndValueNamesCompareWithoutTheCaseOfAnyLetter) {
    struct Row {
        const char* rule;
        std::string writtenKey, writtenName, readKey, readName;
    };
    // The Greek name ends in a final sigma and is read with the capital one. Both sigmas share
    // that capital, so comparing in upper case finds the key; in lower case the final sigma would
    // stay different from the ordinary one. Sharp s is the same in both German spellings because
    // it isn't turned into "SS".
    const std::vector<Row> rows{
        {"German", "Software\\\xC3\x84rger", "Gr\xC3\xB6\xC3\x9F" "e", "SOFTWARE\\\xC3\xA4RGER", "GR\xC3\x96\xC3\x9F" "E"},
        {"Russian", "Software\\\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", "\xD0\x98\xD0\xBC\xD1\x8F",
         "software\\\xD0\xBA\xD0\x9B\xD0\xAE\xD0\xA7", "\xD0\xB8\xD0\x9C\xD0\xAF"},
        {"Greek final sigma", "Software\\\xCF\x83\xCE\xAF\xCF\x83\xCF\x85\xCF\x86\xCE\xBF\xCF\x82", "v",
         "Software\\\xCE\xA3\xCE\x8A\xCE\xA3\xCE\xA5\xCE\xA6\xCE\x9F\xCE\xA3", "V"},
    };
    fixtures::TempFolder folder("halcrest-registry");
    RegistryStore store(folder.path());
    for (const Row& row : rows) {
        store.WriteValue(RegistryRoot::CurrentUser, row.writtenKey, row.writtenName, {RegistryValueType::String, row.rule, 0});
        const auto value = store.ReadValue(RegistryRoot::CurrentUser, row.readKey, row.readName);
        ASSERT_TRUE(value) << row.rule;
        EXPECT_EQ(value->text, row.rule);
        // The key exists under another spelling, so this must find it and not add a second one.
        // The write after it must in the same way replace the value, which is then read back
        // through the first spelling.
        store.CreateKey(RegistryRoot::CurrentUser, row.readKey);
        store.WriteValue(RegistryRoot::CurrentUser, row.readKey, row.readName, {RegistryValueType::String, "again", 0});
        EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, row.writtenKey, row.writtenName)->text, "again") << row.rule;
    }
    const std::string file = fixtures::ReadFileBytes(folder.path() / "HKEY_CURRENT_USER.txt");
    // Builds the section line as the file holds it, in brackets and with the backslash doubled.
    // Only the first backslash is doubled, which is enough because each key in the rows has just
    // one.
    const auto section = [](std::string key) { return "[" + key.replace(key.find('\\'), 1, "\\\\") + "]"; };
    for (const Row& row : rows) {
        EXPECT_NE(file.find(section(row.writtenKey)), std::string::npos) << row.rule << " keeps its first spelling";
        // Keys compare without case but are stored as first written, so the later spelling must
        // not show up in the file at all.
        EXPECT_EQ(file.find(section(row.readKey)), std::string::npos) << row.rule << " made no second key";
    }
}

// A store written while only a-z counted as letters may hold one key in two spellings: both
// read as one key, and nothing of either is lost when the file is written again.
TEST(RegistryStore, AKeyStoredInTwoSpellingsReadsAsOneKey) {
    fixtures::TempFolder folder("halcrest-registry");
    // The file is written by hand, since the store itself would merge the two spellings. "Both"
    // stands in each section, under names that differ only in case, to show which one wins.
    fixtures::WriteFileBytes(folder.path() / "HKEY_CURRENT_USER.txt",
                             "; Halcrest registry: HKEY_CURRENT_USER\n"
                             "[Software\\\\\xC3\x84rger]\n\"First\"=sz:\"one\"\n\"Both\"=sz:\"upper\"\n"
                             "[Software\\\\\xC3\xA4rger]\n\"Second\"=sz:\"two\"\n\"BOTH\"=sz:\"lower\"\n");
    RegistryStore store(folder.path());
    // For a value found in both sections the later one counts, so "Both" reads as "lower". Values
    // found in one section are all kept.
    const std::vector<std::pair<std::string, std::string>> expected{{"First", "one"}, {"Second", "two"}, {"Both", "lower"}};
    // Runs the same checks before and after the file is rewritten. A fatal assertion in here
    // leaves the lambda but not the test, so the steps after it still run.
    const auto check = [&](const char* when) {
        for (const char* key : {"Software\\\xC3\x84rger", "Software\\\xC3\xA4rger"})
            for (const auto& [name, text] : expected) {
                const auto value = store.ReadValue(RegistryRoot::CurrentUser, key, name);
                ASSERT_TRUE(value) << when << " " << name;
                EXPECT_EQ(value->text, text) << when << " " << name;
            }
    };
    check("as stored");
    // A third spelling must land in the same merged key. The change makes the store write the file
    // again, and the second check then shows that the values of both sections came through.
    store.WriteValue(RegistryRoot::CurrentUser, "software\\\xC3\x84RGER", "Third", {RegistryValueType::String, "three", 0});
    check("written again");
    EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, "Software\\\xC3\xA4rger", "third")->text, "three");
}

TEST(RegistryStore, KeyNamesNeverBecomePathsAndFilesAreTheUsersOwn) {
    fixtures::TempFolder folder("halcrest-registry");
    const fs::path store = folder.path() / "registry";
    // These keys would lead out of the folder if they were used as paths, and the last one is the
    // name of another root. All of them must end up as text inside the file of the current user.
    for (const char* key : {"../../escape", "/etc/passwd", "..\\..\\escape", "HKEY_LOCAL_MACHINE"})
        RegistryStore(store).WriteValue(RegistryRoot::CurrentUser, key, "v", {RegistryValueType::String, "x", 0});
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
        names.push_back(fs::relative(entry.path(), folder.path()).string());
    std::sort(names.begin(), names.end());
    // The listing starts one level above the store, so a file put beside it would show up as well.
    // Besides the store's folder there may be just the lock and the data file, however many keys
    // were written.
    EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry/HKEY_CURRENT_USER.lock",
                                               "registry/HKEY_CURRENT_USER.txt"}));
    struct stat info{};
    ASSERT_EQ(stat((store / "HKEY_CURRENT_USER.txt").c_str(), &info), 0);
    // The usual umask of 022 would leave a file readable by everyone, so the store has to ask for
    // the narrow modes itself, 0600 for the file and 0700 for the folder it makes.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(store.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RegistryStore, ConcurrentWritersLoseNothing) {
    fixtures::TempFolder folder("halcrest-registry");
    // 8 writers with 25 values each make 200 updates of one key in one file. A write has to read
    // the file, add its value and write everything back, so two writers that started from the same
    // contents would lose one of the values. The lock must cover all of these steps.
    constexpr int kWriters = 8, kValues = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // Each thread has its own store, so nothing in memory is shared and the threads can
            // only keep out of each other's way through the lock file. The number of the writer is
            // captured by value because the loop goes on changing it.
            RegistryStore store(folder.path());
            for (int v = 0; v < kValues; ++v)
                store.WriteValue(RegistryRoot::LocalMachine, "Shared\\Key", "w" + std::to_string(w) + "v" + std::to_string(v),
                                 {RegistryValueType::Dword, {}, static_cast<std::uint32_t>(w * 1000 + v)});
        });
    for (auto& writer : writers) writer.join();
    RegistryStore store(folder.path());
    for (int w = 0; w < kWriters; ++w)
        for (int v = 0; v < kValues; ++v) {
            const auto value = store.ReadValue(RegistryRoot::LocalMachine, "Shared\\Key",
                                               "w" + std::to_string(w) + "v" + std::to_string(v));
            ASSERT_TRUE(value) << w << " " << v;
            // Each pair has a number of its own, since v stays below 1000: writer 3 puts 3007
            // under "w3v7". A value stored under the wrong name would show.
            EXPECT_EQ(value->number, static_cast<std::uint32_t>(w * 1000 + v));
        }
}

TEST(RegistryStore, AFileThatDoesNotParseIsReportedAndKept) {
    // Each row breaks one rule of the format. From these, a value needs a section above it, a
    // known type and a closing quote; a DWORD of one digit is too short, and a backslash must be
    // followed by an escape the reader knows.
    const std::vector<std::pair<const char*, std::string>> rows{
        {"value before any key", "\"Name\"=sz:\"x\"\n"},
        {"unknown type", "[Key]\n\"Name\"=binary:00\n"},
        {"unterminated text", "[Key]\n\"Name\"=sz:\"x\n"},
        {"short DWORD", "[Key]\n\"Name\"=dword:7\n"},
        {"broken escape", "[Key]\n\"Name\"=sz:\"\\q\"\n"},
    };
    for (const auto& [rule, text] : rows) {
        fixtures::TempFolder folder("halcrest-registry");
        fixtures::WriteFileBytes(folder.path() / "HKEY_CURRENT_USER.txt", text);
        RegistryStore store(folder.path());
        EXPECT_THROW((void)store.ReadValue(RegistryRoot::CurrentUser, "Key", "Name"), ERegistryException) << rule;
        // Writing has to fail as well, although it concerns another value. Going on as if the file
        // were empty would replace everything in it with this one value.
        EXPECT_THROW(store.WriteValue(RegistryRoot::CurrentUser, "Key", "Other", {}), ERegistryException) << rule;
        EXPECT_EQ(fixtures::ReadFileBytes(folder.path() / "HKEY_CURRENT_USER.txt"), text) << rule;
    }
}

// Another program's lock is waited for a few seconds, not for ever: the update then fails and
// leaves the file as it was; once the lock is given, updates go on.
TEST(RegistryStore, ALockHeldByAnotherProgramFailsTheUpdateAfterItsWait) {
    fixtures::TempFolder folder("halcrest-registry");
    RegistryStore store(folder.path());
    // The first write also creates the lock file, which the open below relies on, as it doesn't
    // ask for a missing file to be made.
    store.WriteValue(RegistryRoot::CurrentUser, "Key", "Name", {RegistryValueType::String, "before", 0});
    const fs::path lockPath = folder.path() / "HKEY_CURRENT_USER.lock";
    const int held = open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // Such a lock belongs to the opened file and not to the process, so the store, which opens the
    // lock file for itself, is held off just as it would be by another program.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    try {
        store.WriteValue(RegistryRoot::CurrentUser, "Key", "Name", {RegistryValueType::String, "after", 0});
        ADD_FAILURE() << "the write went on without the lock";
    } catch (const ERegistryRefused& error) {
        // The exact message is part of the check, with the path of the lock and the wait of 5 s,
        // so a change to either the wording or the limit must be made here too. The test takes at
        // least that long.
        EXPECT_EQ(std::string(error.what()), "The registry lock " + lockPath.string() + " was not given within 5 s: another program holds it");
    }
    EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, "Key", "Name")->text, "before") << "reading needs no lock";
    // Closing the one descriptor that holds the lock gives it up, so the next write can go ahead.
    close(held);
    store.WriteValue(RegistryRoot::CurrentUser, "Key", "Name", {RegistryValueType::String, "after", 0});
    EXPECT_EQ(store.ReadValue(RegistryRoot::CurrentUser, "Key", "Name")->text, "after");
}

// A named pipe in place of a root's file is refused at once, never read or replaced.
TEST(RegistryStore, ARootFileThatIsNoRegularFileIsRefusedAtOnce) {
    fixtures::TempFolder folder("halcrest-registry");
    const fs::path file = folder.path() / "HKEY_CURRENT_USER.txt";
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    RegistryStore store(folder.path());
    // The same text is expected from reading and from writing, so both have to look at the kind of
    // file before they use it. A plain open for reading would wait for somebody to write to the
    // pipe.
    const std::string refusal = "Cannot open the registry file " + file.string() + ": it is not a regular file";
    // The first round reads and the second writes. Each must end in the exception; going past the
    // call is recorded as a failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                (void)store.ReadValue(RegistryRoot::CurrentUser, "Key", "Name");
            else
                store.WriteValue(RegistryRoot::CurrentUser, "Key", "Name", {});
            ADD_FAILURE() << "the pipe was taken for the registry file";
        } catch (const ERegistryRefused& error) {
            EXPECT_EQ(std::string(error.what()), refusal);
        }
    }
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST(RegistryStore, AFolderThatCannotBeMadeIsReported) {
    fixtures::TempFolder folder("halcrest-registry");
    // A plain file stands where a parent folder is needed, so the folder can't be made by any
    // user. Taking permissions away instead would not stop root.
    fixtures::WriteFileBytes(folder.path() / "file", "x");
    RegistryStore store(folder.path() / "file" / "registry");
    EXPECT_THROW(store.CreateKey(RegistryRoot::CurrentUser, "Key"), ERegistryException);
}

// Sets or removes environment variables for one scope and puts the old values back.
class ScopedEnvironment {
public:
    // Set finds each name already saved, so it adds nothing to the map while this loop walks
    // through it. A name that wasn't set before is removed again, not left empty.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    // A null value removes the variable. The old value is saved only at the first call for a name,
    // so after several calls the destructor still restores what was there before the object.
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied at once, because the pointer from getenv may no longer hold after
            // the change below.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }

private:
    // The value of each touched variable before its first change; nullopt means it was not set,
    // which differs from set but empty.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Looks up the home of the effective user without regard to HOME. Without an entry the result is
// empty, which the caller's check for a leading "/" turns into a failure.
std::string PasswordDatabaseHome() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_dir : "";
}

TEST(RegistryStore, TheFolderComesFromTheEnvironmentNeverRelative) {
    // A null pointer leaves the variable unset, and "" sets it to an empty text. The rows need
    // both, as the two must lead to the same choice.
    struct Row {
        const char* rule;
        const char* registryDir;
        const char* configHome;
        const char* home;
        std::optional<fs::path> expected;  // nullopt: refused
    };
    const fs::path account = PasswordDatabaseHome();
    ASSERT_EQ(account.string().substr(0, 1), "/") << "this user has no absolute home in the password database";
    const fs::path accountStore = account / ".config/halcrest/registry";
    // The explicit folder comes first and is used as it stands, then the XDG folder, then HOME
    // with ".config", then the account's home. A relative path is refused in the explicit setting
    // but passed over in the other two: with XDG_CONFIG_HOME at "c", the choice falls to HOME and
    // gives "/tmp/h/.config/halcrest/registry".
    const std::vector<Row> rows{
        {"explicit folder wins", "/tmp/r", "/tmp/c", "/tmp/h", fs::path("/tmp/r")},
        {"a relative explicit folder is refused", "r", "/tmp/c", "/tmp/h", std::nullopt},
        {"XDG config home", nullptr, "/tmp/c", "/tmp/h", fs::path("/tmp/c/halcrest/registry")},
        {"a relative XDG config home counts as unset", nullptr, "c", "/tmp/h", fs::path("/tmp/h/.config/halcrest/registry")},
        {"home's .config", nullptr, nullptr, "/tmp/h", fs::path("/tmp/h/.config/halcrest/registry")},
        {"HOME unset: the account's home", nullptr, nullptr, nullptr, accountStore},
        {"HOME empty: the account's home", nullptr, "", "", accountStore},
        {"HOME relative: the account's home", nullptr, nullptr, "relative/home", accountStore},
    };
    for (const auto& row : rows) {
        // Made anew for each row and gone at its end, so no row sees the variables of the one
        // before it, and the tests that follow get the real environment back.
        ScopedEnvironment environment;
        environment.Set("HALCREST_REGISTRY_DIR", row.registryDir);
        environment.Set("XDG_CONFIG_HOME", row.configHome);
        environment.Set("HOME", row.home);
        if (row.expected) EXPECT_EQ(RegistryStore::DefaultFolder(), *row.expected) << row.rule;
        else EXPECT_THROW(RegistryStore::DefaultFolder(), ERegistryException) << row.rule;
    }
}

}  // namespace
}  // namespace platform
