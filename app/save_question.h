// The questions asked before the window lets go of what the user has not kept: whether to save
// a modified document before it is thrown away, and whether to stop a running study to close.
// save_question.cpp also holds the window's side of them: CMainFrame::SaveModified, its
// closeEvent, and File > Save and Save As, which the save question's Save leads to.
#pragma once

#include <QString>

class QWidget;

enum class SaveAnswer { kSave, kDiscard, kCancel };

// "Save changes to <documentName>?" with Save, Discard and Cancel; Save is the default.
SaveAnswer AskToSaveChanges(QWidget* parent, const QString& documentName);

// "A study is running. Stop it and quit?"; true for Stop and Quit. Cancel is the default:
// hours of work may be at stake.
bool AskToStopAndQuit(QWidget* parent);
