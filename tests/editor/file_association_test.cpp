// The script file type: the MIME package and desktop entry it writes, and a real
// update-mime-database and xdg-mime run in temporary XDG folders.
#include "editor/core/desktop_entry.h"
#include "editor/core/file_association.h"
#include "fixtures/temp_folder.h"
#include "platform/program_output.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace editor;

TEST(FileAssociationTest, RegistrationValues) {
    struct Row {
        std::string rule;
        std::string extension, typeName, iconPath, commandPath;
        std::string expectedExtension, expectedType, expectedMime;
        bool hasIcon;
    };
    const std::vector<Row> rows = {
        {"the extension with its dot", ".ftp", "FTP scripts", "/p/halcrest", "/p/halcrest", ".ftp", "FTP scripts",
         "application/x-ftp-scripts", true},
        {"the extension without its dot gives the same", "ftp", "FTP scripts", "/p/halcrest", "/p/halcrest", ".ftp",
         "FTP scripts", "application/x-ftp-scripts", true},
        {"a dot inside the extension is removed", ".f.tp", "FTP scripts", "", "/p/halcrest", ".ftp", "FTP scripts",
         "application/x-ftp-scripts", false},
        {"an empty type name becomes ext_auto_file", "abc", "", "", "/p/h", ".abc", "abc_auto_file",
         "application/x-abc_auto_file", false},
        {"an empty command path writes nothing", ".ftp", "FTP scripts", "/p/h", "", "", "", "", false},
        {"an empty extension writes nothing", "..", "FTP scripts", "/p/h", "/p/h", "", "", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        XdgHomes homes = XdgHomes::Below("/x");
        auto registration = FileTypeRegistrationFor(row.extension, row.typeName, "Quenvalt's FTP Script-Vorlane",
                                                    row.iconPath, row.commandPath, homes);
        EXPECT_EQ(registration.extension, row.expectedExtension);
        if (row.expectedExtension.empty()) continue;
        EXPECT_EQ(registration.typeName, row.expectedType);
        EXPECT_EQ(registration.mimeType, row.expectedMime);
        EXPECT_NE(registration.packageText.find("<glob pattern=\"*" + row.expectedExtension + "\"/>"), std::string::npos);
        EXPECT_NE(registration.packageText.find("<comment>Quenvalt&apos;s FTP Script-Vorlane</comment>"),
                  std::string::npos);
        DesktopEntry entry = ParseDesktopEntry(registration.desktopText);
        EXPECT_EQ(SplitExecLine(*entry.get("Exec")), std::vector<std::string>{row.commandPath});
        EXPECT_EQ(entry.get("Icon").has_value(), row.hasIcon);
        EXPECT_EQ(entry.get("MimeType"), row.expectedMime + ";");
    }
}

TEST(FileAssociationTest, CommandPathWithBlanksAndQuotesStaysOneArgument) {
    auto registration = FileTypeRegistrationFor(".ftp", "FTP scripts", "d", "", "/opt/my \"prog\"/$x/halcrest",
                                                XdgHomes::Below("/x"));
    auto entry = ParseDesktopEntry(registration.desktopText);
    EXPECT_EQ(*entry.get("Exec"), "\"/opt/my \\\"prog\\\"/\\$x/halcrest\" %f");
}

std::string QueryDefault(const XdgHomes& homes, const std::string& mimeType) {
    platform::ProgramRequest request;
    request.program = platform::FindOnPath("xdg-mime");
    request.arguments = {"query", "default", mimeType};
    request.environment = homes.environment();
    return platform::Trim(platform::RunProgram(request).output);
}

TEST(FileAssociationTest, RealToolsRegisterTheTypeAndItsDefault) {
    if (platform::FindOnPath("update-mime-database").empty() || platform::FindOnPath("xdg-mime").empty())
        GTEST_SKIP() << "update-mime-database or xdg-mime is not installed (shared-mime-info, xdg-utils)";
    fixtures::TempFolder folder("mime");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    const std::string program = folder.path().string() + "/prog folder";

    ApplyVorlaneFileType(program, homes);
    ApplyVorlaneFileType(program, homes);  // twice leaves the same entries

    EXPECT_TRUE(std::filesystem::exists(homes.dataHome + "/mime/packages/ftp-scripts.xml"));
    const std::string globs = fixtures::ReadFileBytes(homes.dataHome + "/mime/globs2");
    EXPECT_NE(globs.find("application/x-ftp-scripts:*.ftp"), std::string::npos);
    EXPECT_EQ(QueryDefault(homes, "application/x-ftp-scripts"), "ftp-scripts.desktop");
    auto entry = ReadDesktopEntryFile(homes.dataHome + "/applications/ftp-scripts.desktop");
    EXPECT_EQ(SplitExecLine(*entry.get("Exec")), std::vector<std::string>{program + "/halcrest"});
    std::size_t packages = 0;
    for (const auto& item : std::filesystem::directory_iterator(homes.dataHome + "/mime/packages")) {
        (void)item;
        ++packages;
    }
    EXPECT_EQ(packages, 1u);
}

TEST(FileAssociationTest, MissingToolIsAClearError) {
    fixtures::TempFolder folder("mime");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.path().c_str(), 1);
    std::string message;
    try {
        ApplyVorlaneFileType("/p", homes);
    } catch (const FileTypeError& error) {
        message = error.what();
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(message, "update-mime-database was not found; install the shared-mime-info package to register the file type.");
}

TEST(FileAssociationTest, UnwritableDataFolderIsAClearError) {
    fixtures::TempFolder folder("mime");
    XdgHomes homes = XdgHomes::Below(folder.path().string());
    fixtures::WriteFileBytes(homes.dataHome, "a file where the folder should be");
    try {
        ApplyVorlaneFileType("/p", homes);
        FAIL() << "no error";
    } catch (const FileTypeError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Failed to create file " + homes.dataHome + "/mime/packages/ftp-scripts.xml", 0), 0u)
            << error.what();
    }
}

}  // namespace
