// What the window remembers between runs, in the user's settings (QSettings' native format:
// $XDG_CONFIG_HOME, else ~/.config, then the paths below).
//
// - The recent files stay where every earlier version kept them, under the organisation
//   "Local AppWizard-Generated Applications" and the application "Sivrak"
//   ("Local AppWizard-Generated Applications/Sivrak.conf"; recent_files.h).
// - The window's own settings (its size and place, the random source, the Monte Carlo error
//   bands, the folder of the last export) are written under the program's own name
//   ("sivrak/sivrak.conf"). They are read from there, and a setting not found there from the older
//   file, so that what a user chose before carries over until it is next changed.
#pragma once

#include <QString>
#include <QVariant>

#include "numerics/random/random_source.h"

inline constexpr const char* kSettingsOrganisation = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Sivrak";
inline constexpr const char* kWindowSettingsOrganisation = "sivrak";
inline constexpr const char* kWindowSettingsApplication = "sivrak";

// The size and place of the main window (QWidget::saveGeometry).
inline constexpr const char* kSettingsGeometry = "Window/Geometry";

// Whether the curve pages show their Monte Carlo error (View > Monte Carlo Error).
inline constexpr const char* kSettingsMonteCarloError = "View/MonteCarloError";

// The random source the experiments draw from (Model > Long-Period Random Source), by its name:
// "classic" or "philox".
inline constexpr const char* kSettingsRandomSource = "Model/RandomSource";

// The window's setting `key` ("Group/Key"): from the program's own settings, else from the
// older ones, else `otherwise`.
QVariant WindowSetting(const QString& key, const QVariant& otherwise = {});
// Writes the window's setting `key` to the program's own settings.
void SetWindowSetting(const QString& key, const QVariant& value);

// The folder File > Export... wrote the page to last, where its dialog opens next.
inline constexpr const char* kSettingsExportFolder = "Export/Folder";

// The random source the user chose last; the classic one until a choice is made, and for a
// setting that names no source.
RandomSourceKind RememberedRandomSource();
void RememberRandomSource(RandomSourceKind source);

// The folder the page was last exported to; the folder the program was started in before the
// first export, and when that folder is no longer there.
QString RememberedExportFolder();
void RememberExportFolder(const QString& folder);
