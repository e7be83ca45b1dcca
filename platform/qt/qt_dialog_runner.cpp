#include "platform/qt/qt_dialog_runner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "platform/qt/gui_thread.h"
#include "platform/qt/qt_sinks.h"

namespace {
// The letters whose mean width is a font's average character width in dialog units.
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// a * b / c rounded to the nearest integer, as dialog units are converted.
int MulDiv(int a, int b, int c) {
    return static_cast<int>((static_cast<long long>(a) * b + c / 2) / c);
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseX = (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) + 26) / 52;
    baseY = metrics.height();
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return {MulDiv(x, baseX, 4), MulDiv(y, baseY, 8), MulDiv(width, baseX, 4),
            MulDiv(height, baseY, 8)};
}

QString ControlObjectName(int id) {
    return QStringLiteral("control%1").arg(id);
}

TemplateDialog::TemplateDialog(CDialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_dialog(dialog) {
    const DialogTemplate& tmpl = dialog.Template();
    setWindowTitle(QString::fromStdString(tmpl.caption));
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(0, 0, tmpl.width, tmpl.height).size());

    std::vector<QWidget*> tabOrder;
    std::vector<QWidget*> frames;
    QButtonGroup* group = nullptr;
    for (const ControlTemplate& c : tmpl.controls) {
        if (c.startsGroup) group = nullptr;
        const QString text = QString::fromStdString(c.text);
        QWidget* widget = nullptr;
        switch (c.kind) {
            case CTL_DEFPUSHBUTTON:
            case CTL_PUSHBUTTON: {
                auto* button = new QPushButton(text, this);
                button->setDefault(c.kind == CTL_DEFPUSHBUTTON);
                button->setAutoDefault(false);
                const int id = c.id;
                connect(button, &QPushButton::clicked, this, [this, id] {
                    if (id == IDOK) {
                        OnOk();
                    } else {
                        reject();
                    }
                });
                tabOrder.push_back(button);
                widget = button;
                break;
            }
            case CTL_EDIT: {
                auto* edit = new QLineEdit(this);
                m_edits[c.id] = edit;
                tabOrder.push_back(edit);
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
                frames.push_back(widget);
                break;
            }
            case CTL_RADIO: {
                auto* radio = new QRadioButton(text, this);
                // Chosen by the mouse or the arrow keys; no tab stop.
                radio->setFocusPolicy(Qt::ClickFocus);
                if (!group) {
                    group = new QButtonGroup(this);
                    m_radioGroups[c.id] = group;
                }
                group->addButton(radio, static_cast<int>(group->buttons().size()));
                widget = radio;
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
        widget->setObjectName(ControlObjectName(c.id));
        QRect area = units.ToPixels(c.x, c.y, c.width, c.height);
        // The templates were measured for a narrower font than most desktops use: a label or
        // button text that would be cut grows to the right instead.
        if (c.kind == CTL_LABEL || c.kind == CTL_RADIO) {
            area.setWidth(std::max(area.width(), widget->sizeHint().width()));
        }
        widget->setGeometry(area);
    }
    // Frames stand behind the controls they surround.
    for (QWidget* frame : frames) frame->lower();
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
    if (!tabOrder.empty()) tabOrder.front()->setFocus();

    m_dialog.UpdateData(false);
    ControlsToWindow();
}

void TemplateDialog::ControlsToWindow() {
    DialogControls& controls = m_dialog.Controls();
    for (const auto& [id, edit] : m_edits) edit->setText(QString::fromStdString(controls.Text(id)));
    for (const auto& [first, group] : m_radioGroups) {
        QAbstractButton* button = group->button(controls.RadioPosition(first));
        if (button) button->setChecked(true);
    }
}

void TemplateDialog::WindowToControls() {
    DialogControls& controls = m_dialog.Controls();
    for (const auto& [id, edit] : m_edits) controls.SetText(id, edit->text().toStdString());
    for (const auto& [first, group] : m_radioGroups) {
        controls.SetRadioPosition(first, group->checkedId());
    }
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
    const auto edit = m_edits.find(failure.controlId);
    if (edit != m_edits.end()) {
        edit->second->setFocus(Qt::OtherFocusReason);
        edit->second->selectAll();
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
        TemplateDialog window(dialog, QApplication::activeWindow());
        result = window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    return result;
}
