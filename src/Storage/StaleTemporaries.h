#pragma once

#include <QStringList>

// A kill during the final rename of a save leaves a complete copy beside the store ("state.json.yXRPLY")
// that nothing reads. Removed at start, for the stores' own files only.
namespace StaleTemporaries {

// The file names whose temporaries are removed from the data folder and the config folder.
QStringList dataFileNames();
QStringList configFileNames();

// Removes them from both folders; returns the paths removed (each is logged).
QStringList removeAll();

}  // namespace StaleTemporaries
