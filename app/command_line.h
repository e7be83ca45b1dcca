// The window's command line, read from what QApplication leaves of it once it has taken the
// options every Qt program takes (-style, -stylesheet, -reverse, -platform, ...).
#pragma once

#include <QStringList>
#include <optional>

#include "app/sivrak_app.h"

// Reads `arguments` (QCoreApplication::arguments(): the program, then what Qt left). Asked for
// the help (--help, --help-all) or the version, shows it on standard output and ends the
// program with status 0. A mistake is written to standard error and gives no command line.
std::optional<CSivrakApp::CommandLine> ParseCommandLine(const QStringList& arguments);
