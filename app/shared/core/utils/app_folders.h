#pragma once

#include <QString>

namespace korvane {

// The application documents folder: the application's own folder for the files
// it keeps for the user (the log file, the policy template, the files the
// views look up by name). It is the platform's per-application data folder,
// QStandardPaths::AppDataLocation ("~/.local/share/Korvane/Korvane Password
// Manager" on Linux), private to this application like the sandboxed
// documents folder of other platforms, rather than the user's shared
// "Documents". Empty when the platform reports none.
QString applicationDocumentsFolder();

// Creates the folder (and its parents) when it is missing, readable by the
// user alone; an existing folder is left as it is. False when there is no such
// folder or it cannot be created.
bool createApplicationDocumentsFolder();

}  // namespace korvane
