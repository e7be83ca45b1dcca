// The window's file dialogs: File > Open asks for a report to read, File > Save As for the name
// to write it under, File > Export... for the file to write the page to. Each returns the name
// chosen, empty for Cancel.
#pragma once

#include <QString>

class QWidget;

// The reports, as the document template names them, or any file.
QString AskReportToOpen(QWidget* parent, const QString& folder);
// The user's data: a file of counts or a frequency table (.txt, .csv), or any file.
QString AskDataToOpen(QWidget* parent, const QString& folder);
// A name typed without an extension gets ".txt".
QString AskReportName(QWidget* parent, const QString& suggested);
// A picture or the numbers, by the type chosen; a name typed without an extension gets that
// type's.
QString AskExportName(QWidget* parent, const QString& suggested);
