// What the window remembers between runs (the recent files, its size and place, the folder of
// the last export) is kept in the
// user's settings under the organisation "Local AppWizard-Generated Applications" and the
// application "Sivrak".
#pragma once

#include <QString>

#include "numerics/random_source.h"

inline constexpr const char* kSettingsOrganisation = "Local AppWizard-Generated Applications";
inline constexpr const char* kSettingsApplication = "Sivrak";

// Whether the curve pages show their Monte Carlo error (View > Monte Carlo Error).
inline constexpr const char* kSettingsMonteCarloError = "View/MonteCarloError";

// The random source the experiments draw from (Model > Long-Period Random Source), by its name:
// "classic" or "philox".
inline constexpr const char* kSettingsRandomSource = "Model/RandomSource";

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
