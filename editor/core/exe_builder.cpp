/*
 * Makes an executable by copying an engine stub to the target and patching the copy through
 * TEngineStub. Both builders first refuse targets that belong to the suite, then copy, patch, and
 * set the execute permission last. The launcher receives only two paths, while the redistributable
 * also receives the script's lines and yields flags that DistributionNotice turns into text.
 * Whether that notice is wanted is kept in Wizard.ini.
 */
#include "editor/core/exe_builder.h"

#include "editor/core/deploy_paths.h"
#include "editor/core/text_tools.h"
#include "platform/ini_file.h"

#include <unistd.h>

#include <stdexcept>

namespace editor {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string WizardIni(const std::string& programFolder) { return programFolder + "/Wizard.ini"; }

// A build over a stub would copy it onto itself, or replace the other stub that later builds need;
// one over the runner would make every launcher start itself.
void RefuseSuiteFiles(const std::string& programFolder, const std::string& target) {
    if (IsEngineStub(programFolder, target))
        throw std::runtime_error("Cannot build the executable over the engine stub " + target +
                                 ": please choose another name.");
    if (IsSuiteProgram(programFolder, target))
        throw std::runtime_error("Cannot build the executable over the program " + target +
                                 ": please choose another name.");
}

}  // namespace

std::string ProposedExeName(const std::string& currentScript) {
    // Without a slash the whole text is the name. The folder must go before the dot is looked for,
    // or a dot in a folder name could be taken for the extension.
    std::string name = currentScript.substr(currentScript.rfind('/') == std::string::npos ? 0 : currentScript.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    // Only the last extension goes: "daily.upload.ftp" gives "daily.upload.exe".
    if (dot != std::string::npos) name.resize(dot);
    return name + ".exe";
}

bool BuildLauncher(TFileCopy& fileCopy, const std::string& programFolder, const std::string& currentScript,
                   const std::string& target, const TEngineStub::StepPleaseWait& step) {
    // This has to precede the copy, which would already have overwritten a stub or program.
    RefuseSuiteFiles(programFolder, target);
    fileCopy.SetSourceFile(LauncherStubPath(programFolder));
    fileCopy.SetTargetFile(target);
    // Nothing may be patched after a copy that did not happen, since the target could be an older
    // file the user chose to keep.
    if (!fileCopy.Execute()) return false;
    TEngineStub stub(target, step);
    // Quotes are trimmed before new ones are added, so a path that arrives quoted does not get a
    // second pair. The quotes count towards the room in the stub.
    stub.PatchLauncherScriptPath(Quoted(TrimQuotes(currentScript)));
    stub.PatchLauncherRunnerPath(Quoted(TrimQuotes(RunnerPath(programFolder))));
    MarkExecutable(target);
    return true;
}

DistributionFlags BuildRedistributable(TFileCopy& fileCopy, const std::string& programFolder,
                                       const std::string& currentScript, const std::vector<std::string>& lines,
                                       const std::string& target, const TEngineStub::StepPleaseWait& step) {
    // The check must come before the unlink below, which would otherwise delete the stub or
    // program it protects.
    RefuseSuiteFiles(programFolder, target);
    ::unlink(target.c_str());
    fileCopy.SetSourceFile(RedistStubPath(programFolder));
    fileCopy.SetTargetFile(target);
    // The result is the same as for a script with no extra needs, so flags alone do not tell
    // whether an executable was made.
    if (!fileCopy.Execute()) return {};
    TEngineStub stub(target, step);
    try {
        stub.PatchRedistScriptPath(Quoted(TrimQuotes(currentScript)));
        stub.PatchRedistRunnerPath(Quoted(TrimQuotes(RunnerPath(programFolder))));
        // The script goes in before the file is made executable, so a copy with missing lines is
        // not marked as a program.
        DistributionFlags flags = stub.PrepareScript(lines);
        MarkExecutable(target);
        return flags;
    } catch (...) {
        ::unlink(target.c_str());  // an executable that runs part of the script must not stay
        // The error is passed on unchanged, so the caller sees which line or slot failed.
        throw;
    }
}

std::string DistributionNotice(const DistributionFlags& flags, const std::string& programFolder) {
    // An empty text tells the caller there is nothing to show. Otherwise each set flag below adds
    // its own paragraph, so several can appear together.
    if (!flags.any()) return "";
    const std::string folder = programFolder + "/";
    std::string text = "Please note:";
    if (flags.Dial)
        text += "\r\r!! Your script contained the \"DIAL\" command. Because of this\r"
                "you will need to distribute the .EXE file with ONE additional\r"
                "file for the dialup purpose. The file is:\r\r"
                "         \"Dialup.avi\"\r\r"
                "This file can be found in Vorlane's folder at:\r\r"
                "      " + folder;
    if (flags.HasInclude)
        text += "\r\r!! Please be aware that you script contains a #INCLUDE statement\r"
                "which points to a file or files that also need to be ditributed \r"
                "along with the .EXE file!";
    if (flags.HasEncryption)
        text += "\r\r!! Please note that your script uses ENCRYPTION/DECRYPTION methods!\r"
                "you will need to distribute the .EXE file with ONE additional\r"
                "file for the Encryption purpose. The file is:\r\r"
                "         \"Numbrel32.exe\"\r\r"
                "This file can be found in Vorlane's folder at:\r\r"
                "      " + folder;
    if (flags.HasZip)
        text += "\r\r!! Please note that your script uses ZIP/UNZIP methods!\r"
                "you will need to distribute the .EXE file with TWO additional\r"
                "files for the Zip purpose. The files are:\r\r"
                "         \"Zipdll.dll\"\r"
                "         \"Unzdll.dll\"\r\r"
                "This file can be found in Zenthor's folder at:\r\r"
                "      " + folder;
    return text;
}

bool ExeNoticeWanted(const std::string& programFolder) {
    platform::IniFile ini(WizardIni(programFolder));
    // The default of 1 shows the notice until a 0 is stored; any other number also counts as yes.
    return ini.readInteger("ExeNotice", "Show", 1) != 0;
}

std::error_code DontShowExeNoticeAgain(const std::string& programFolder) {
    platform::IniFile ini(WizardIni(programFolder));
    ini.write("ExeNotice", "Show", "0");
    // The setting changes on disk only with this call, so its error means the notice will appear
    // again.
    return ini.save();
}

}  // namespace editor
