#include "platform/qt/qt_dialog_runner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <algorithm>
#include <vector>

#include "platform/qt/gui_thread.h"
#include "platform/qt/qt_sinks.h"
#include "platform/text_scan.h"

namespace {

// Leaves `button` the one tab stop of its radio group; the others are reached by the arrow keys
// or the mouse.
void MakeTabStopOfGroup(QAbstractButton* button) {
    for (QAbstractButton* b : button->group()->buttons()) {
        b->setFocusPolicy(b == button ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
}  // namespace

QString ControlObjectName(int id) {
    return QStringLiteral("control%1").arg(id);
}

namespace {

// The controls where the template puts them, the dialog sized to hold them.
void PlaceControls(QDialog& dialog, const DialogTemplate& tmpl, const DialogUnits& units,
                   const std::vector<QWidget*>& widgets) {
    std::vector<ControlPlace> places;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const ControlTemplate& c = tmpl.controls[i];
        ControlPlace place;
        place.area = units.ToPixels(c.x, c.y, c.width, c.height);
        // The templates were measured for a narrower font than most desktops use: the texts of
        // labels, radio buttons and frame titles get the room they need (a label's mnemonic
        // marker takes none once it has its buddy).
        if (c.kind == CTL_LABEL || c.kind == CTL_RADIO || c.kind == CTL_CHECKBOX ||
            c.kind == CTL_COMBO) {
            place.needed = widgets[i]->sizeHint();
        }
        if (c.kind == CTL_GROUPBOX) {
            place.needed = widgets[i]->minimumSizeHint();
            place.inset = widgets[i]->contentsMargins();
            place.isFrame = true;
        }
        places.push_back(place);
    }
    dialog.setFixedSize(FitControls(places, units.ToPixels(0, 0, tmpl.width, tmpl.height).size()));
    for (std::size_t i = 0; i < widgets.size(); ++i) widgets[i]->setGeometry(places[i].area);
}

// The focus starts in the first text field with its text selected, so that typing replaces the
// value: that is what a dialog of numbers is opened for, and a caret shows where the focus is
// (on a radio button Qt draws the focus only after a key). Without a text field it starts at the
// first tab stop.
void FocusFirstStop(const std::vector<QWidget*>& tabOrder) {
    const auto firstEdit = std::find_if(tabOrder.begin(), tabOrder.end(), [](QWidget* w) {
        return qobject_cast<QLineEdit*>(w) != nullptr && w->isEnabled();
    });
    const auto firstStop = std::find_if(tabOrder.begin(), tabOrder.end(), [](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled();
    });
    const auto start = firstEdit != tabOrder.end() ? firstEdit : firstStop;
    if (start != tabOrder.end()) {
        (*start)->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(*start)) edit->selectAll();
    }
}

}  // namespace

TemplateDialog::TemplateDialog(CDialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dialog(dialog) {
    const DialogTemplate& tmpl = dialog.Template();
    setWindowTitle(QString::fromStdString(tmpl.caption));
    const DialogUnits units(font());

    std::vector<QWidget*> tabOrder;
    std::vector<QWidget*> frames;
    std::vector<QWidget*> widgets;
    QButtonGroup* group = nullptr;
    // A label's mnemonic focuses the control that follows it, as on the desktop the template
    // comes from.
    QLabel* labelBefore = nullptr;
    for (const ControlTemplate& c : tmpl.controls) {
        if (c.startsGroup) group = nullptr;
        QWidget* widget = MakeControl(c, units, group);
        if (c.kind == CTL_LABEL) labelBefore = static_cast<QLabel*>(widget);
        if (c.kind == CTL_GROUPBOX) frames.push_back(widget);
        widget->setObjectName(ControlObjectName(c.id));
        m_widgets[c.id] = widget;
        if (c.kind == CTL_DEFPUSHBUTTON || c.kind == CTL_PUSHBUTTON || c.kind == CTL_EDIT ||
            c.kind == CTL_RADIO || c.kind == CTL_CHECKBOX || c.kind == CTL_COMBO) {
            tabOrder.push_back(widget);
            if (labelBefore) labelBefore->setBuddy(widget);
            labelBefore = nullptr;
        }
        widgets.push_back(widget);
    }

    PlaceControls(*this, tmpl, units, widgets);
    // Frames stand behind the controls they surround.
    for (QWidget* frame : frames) frame->lower();
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    m_dialog.UpdateData(false);
    ControlsToWindow();
    FocusFirstStop(tabOrder);
}

// A control of the template as a widget of the dialog; `group`: the radio group a button joins,
// made by the first one.
QWidget* TemplateDialog::MakeControl(const ControlTemplate& c, const DialogUnits& units,
                                     QButtonGroup*& group) {
    const QString text = QString::fromStdString(c.text);
    QWidget* widget = nullptr;
    switch (c.kind) {
        case CTL_DEFPUSHBUTTON:
        case CTL_PUSHBUTTON:
            widget = MakeButton(c);
            break;
        case CTL_EDIT: {
            auto* edit = new QLineEdit(this);
            m_edits[c.id] = edit;
            widget = edit;
            break;
        }
        case CTL_LABEL: {
            auto* label = new QLabel(text, this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case CTL_GROUPBOX: {
            widget = new QGroupBox(text, this);
            break;
        }
        case CTL_RADIO: {
            auto* radio = new QRadioButton(text, this);
            if (!group) {
                group = new QButtonGroup(this);
                m_radioGroups[c.id] = group;
                // The group is one tab stop, its checked button; the arrow keys choose.
                connect(group, &QButtonGroup::buttonToggled, this,
                        [](QAbstractButton* button, bool checked) {
                            if (checked) MakeTabStopOfGroup(button);
                        });
            } else {
                radio->setFocusPolicy(Qt::ClickFocus);
            }
            radio->installEventFilter(this);
            group->addButton(radio, static_cast<int>(group->buttons().size()));
            widget = radio;
            break;
        }
        case CTL_CHECKBOX: {
            auto* check = new QCheckBox(text, this);
            check->installEventFilter(this);
            m_checks[c.id] = check;
            widget = check;
            break;
        }
        case CTL_COMBO: {
            auto* combo = new QComboBox(this);
            for (const std::string& item : SplitAt(c.text, '\n')) {
                combo->addItem(QString::fromStdString(item));
            }
            m_combos[c.id] = combo;
            const int id = c.id;
            connect(combo, &QComboBox::currentIndexChanged, this, [this, id] {
                if (m_filling) return;
                WindowToControls();
                m_dialog.OnSelChange(id, m_dialog.Controls());
                ControlsToWindow();
            });
            widget = combo;
            break;
        }
        case CTL_ICON: {
            auto* icon = new QLabel(this);
            const QRect r = units.ToPixels(c.x, c.y, c.width, c.height);
            icon->setPixmap(QApplication::windowIcon().pixmap(r.size()));
            widget = icon;
            break;
        }
    }
    return widget;
}

// Auto-default, as dialog buttons are: Enter presses the button that has the focus, and OK
// anywhere else. A button other than OK and Cancel is the dialog's own, for its handler.
QPushButton* TemplateDialog::MakeButton(const ControlTemplate& c) {
    auto* button = new QPushButton(QString::fromStdString(c.text), this);
    button->setDefault(c.kind == CTL_DEFPUSHBUTTON);
    const int id = c.id;
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (id == IDOK) {
            OnOk();
        } else if (id == IDCANCEL) {
            reject();
        } else {
            WindowToControls();
            m_dialog.OnButton(id, m_dialog.Controls());
            ControlsToWindow();
        }
    });
    return button;
}

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    // A check box's mnemonic toggles it at once, as a radio button's chooses it (below).
    if (auto* check = qobject_cast<QCheckBox*>(watched)) {
        if (event->type() != QEvent::Shortcut ||
            static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            return QDialog::eventFilter(watched, event);
        }
        if (check->isEnabled()) {
            check->setFocus(Qt::ShortcutFocusReason);
            check->click();
        }
        return true;
    }
    auto* radio = qobject_cast<QAbstractButton*>(watched);
    if (!radio || !radio->group()) return QDialog::eventFilter(watched, event);
    // A button's own mnemonic animates a click and chooses the button only when the animation
    // ends, 100 ms later: Enter pressed meanwhile would read the choice made before. The
    // mnemonic chooses at once instead, as the arrow keys do. An ambiguous one only moves the
    // focus, as Qt's does.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        if (!radio->isEnabled()) return true;
        radio->setFocus(Qt::ShortcutFocusReason);
        radio->click();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    int step = 0;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right) step = 1;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left) step = -1;
    if (step == 0) return false;
    // The next button of the group in template order, round from the last to the first,
    // whichever way the buttons stand: it takes the focus and is chosen.
    const QList<QAbstractButton*> buttons = radio->group()->buttons();
    const auto count = buttons.size();
    QAbstractButton* next = buttons[(buttons.indexOf(radio) + step + count) % count];
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    next->setChecked(true);
    return true;
}

void TemplateDialog::ControlsToWindow() {
    DialogControls& controls = m_dialog.Controls();
    m_filling = true;
    for (const auto& [id, edit] : m_edits) edit->setText(QString::fromStdString(controls.Text(id)));
    for (const auto& [first, group] : m_radioGroups) {
        QAbstractButton* button = group->button(controls.RadioPosition(first));
        if (button) button->setChecked(true);
    }
    for (const auto& [id, check] : m_checks) check->setChecked(controls.Checked(id));
    for (const auto& [id, combo] : m_combos) combo->setCurrentIndex(controls.ComboIndex(id));
    for (const auto& [id, widget] : m_widgets) widget->setEnabled(controls.Enabled(id));
    m_filling = false;
}

void TemplateDialog::WindowToControls() {
    DialogControls& controls = m_dialog.Controls();
    for (const auto& [id, edit] : m_edits) controls.SetText(id, edit->text().toStdString());
    for (const auto& [first, group] : m_radioGroups) {
        controls.SetRadioPosition(first, group->checkedId());
    }
    for (const auto& [id, check] : m_checks) controls.SetCheck(id, check->isChecked());
    for (const auto& [id, combo] : m_combos) controls.SetComboIndex(id, combo->currentIndex());
}

void TemplateDialog::OnOk() {
    WindowToControls();
    if (m_dialog.UpdateData(true)) {
        m_accepting = true;
        accept();
        return;
    }
    const DataExchangeFailure& failure = m_dialog.LastFailure();
    QMessageBox box(QMessageBox::Warning, kMessageTitle, QString::fromStdString(failure.message),
                    QMessageBox::Ok, this);
    box.exec();
    const auto failed = m_widgets.find(failure.controlId);
    if (failed != m_widgets.end()) {
        failed->second->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(failed->second)) edit->selectAll();
    }
}

void TemplateDialog::done(int result) {
    // Only OK with every field passed closes the dialog with IDOK; Enter in a field presses
    // the default button, which checks the fields first.
    if (result == QDialog::Accepted && !m_accepting) {
        OnOk();
        return;
    }
    QDialog::done(result);
}

int QtDialogRunner::Run(CDialog& dialog) {
    int result = IDCANCEL;
    RunOnGuiThread([&] {
        TemplateDialog window(dialog, DialogParent(m_mainWindow));
        result = window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    return result;
}
