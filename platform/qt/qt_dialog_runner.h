// Real dialog windows built from the dialog templates. The window lays the controls out from
// the template, in dialog units of its font; its data exchange is the dialog's own: the members
// go into the controls when it opens, and OK reads and checks them, showing the first failure
// in a message box with the focus on that field and its whole text selected. Cancel, Escape and
// the close box check nothing.
//
// The keyboard works as in any desktop dialog: the focus starts in the first text field, Tab
// follows the template's order, a radio group is one tab stop (its checked button) within
// which the arrow keys choose, a label's mnemonic focuses the control after it, and Enter
// presses the button with the focus, OK anywhere else. A check box's mnemonic toggles it; a
// push button other than OK and Cancel runs the dialog's OnButton.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <map>

#include "platform/dialog.h"
#include "platform/qt/dialog_layout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The name of the widget that stands for control `id`, so that tests and tools can find it.
QString ControlObjectName(int id);

// The window of one modal dialog; its result is IDOK or IDCANCEL.
class TemplateDialog : public QDialog {
  public:
    TemplateDialog(CDialog& dialog, QWidget* parent);

  protected:
    void done(int result) override;
    // The arrow keys move between the buttons of a radio group; a button's mnemonic chooses it
    // at once.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // OK: the controls into the members; on a failure shows it and stays open.
    void OnOk();
    QWidget* MakeControl(const ControlTemplate& control, const DialogUnits& units,
                         QButtonGroup*& group);
    QPushButton* MakeButton(const ControlTemplate& control);
    void ControlsToWindow();
    void WindowToControls();

    CDialog& m_dialog;
    std::map<int, QLineEdit*> m_edits;
    std::map<int, QButtonGroup*> m_radioGroups;  // by the id of the group's first button
    std::map<int, QCheckBox*> m_checks;
    std::map<int, QComboBox*> m_combos;
    std::map<int, QWidget*> m_widgets;  // every control, for the focus a failure gives
    bool m_accepting = false;
    bool m_filling = false;  // the controls go into the window: no handler runs
};

// Runs dialogs as TemplateDialog windows over the main window. May be called from the thread
// that runs a command: the window opens on the thread of the user interface, and the call waits.
class QtDialogRunner : public DialogRunner {
  public:
    int Run(CDialog& dialog) override;
    QPointer<QWidget> m_mainWindow;
};
