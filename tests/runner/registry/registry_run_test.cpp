// Registry commands when the store cannot be opened: a read gives an empty "RegResult" (also
// over an earlier value), a write is reported instead of dropped.
#include "fixtures/halcrest_run.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// One script tries a read and a write while its registry folder lies below a plain file, so the
// folder cannot be created. The PROXYUSER lines bring the variable into the log: "earlier" before
// the read and '' after it. As the whole log is compared, the read must fail without an error
// line, while the write names its cause and the script still goes on.
TEST(RegistryRun, AStoreThatCannotBeOpenedReadsEmptyAndRefusesWrites) {
    fixtures::TempFolder work("halcrest-registry-run");
    work.write("blocked", "a file where the registry folder should be");
    work.write("blocked.ftp",
               "NODIALOGS\r\nLET RegResult=earlier\r\nPROXYUSER=%%RegResult%%\r\n"
               "REGLOCALMACHINEREAD Software\\Acme Name\r\nPROXYUSER=now '%%RegResult%%'\r\n"
               "REGCURRENTUSERWRITE Software\\Acme Name value\r\nPROXYUSER=goes on\r\n");
    const auto result = fixtures::RunHalcrest({"blocked.ftp", "/hide"}, work.path(), work.path() / "blocked.History.txt",
                                              60, {"HALCREST_REGISTRY_DIR=" + (work.path() / "blocked" / "registry").string()});
    ASSERT_TRUE(result.logExists) << result.standardError;
    // The same path the program got in its environment, because the error line quotes the folder
    // in full.
    const std::string folder = (work.path() / "blocked" / "registry").string();
    EXPECT_EQ(fixtures::MaskDates(result.log),
              (std::vector<std::string>{
                  "**** <now>: Start script blocked.ftp ** (V:3.20) **", "", " NODIALOGS",
                  "   ---> No error dialogs will be shown", " LET RegResult=earlier", " PROXYUSER=earlier", " REGLOCALMACHINEREAD Software\\Acme Name",
                  " PROXYUSER=now ''", " REGCURRENTUSERWRITE Software\\Acme Name value",
                  "   ---> Error: Failed to set data for 'Name': Cannot create the registry folder " + folder + ": Not a directory",
                  " PROXYUSER=goes on", "", "**** <now>: End script blocked.ftp ****", ""}));
}

}  // namespace
