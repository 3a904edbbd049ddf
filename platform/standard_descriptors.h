#pragma once
// A job runner may start a program with descriptors 0, 1 or 2 closed. The next file, socket or
// pipe the program opened would take that number, and what it prints on stdout or stderr would
// land inside a script's file or on an FTP connection.
namespace platform {

// Opens /dev/null on each of 0, 1 and 2 that is closed. The first call of main, before anything
// opens a descriptor. When /dev/null cannot be opened the process ends at once with status 127,
// as a program that could not be started.
void OpenClosedStandardDescriptors();

}  // namespace platform
