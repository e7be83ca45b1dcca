#include "platform/qt/qt_dialog_runner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <algorithm>
#include <limits>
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

// Leaves `button` the one tab stop of its radio group; the others are reached by the arrow keys
// or the mouse.
void MakeTabStopOfGroup(QAbstractButton* button) {
    for (QAbstractButton* b : button->group()->buttons()) {
        b->setFocusPolicy(b == button ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    baseX = (metrics.horizontalAdvance(QString::fromLatin1(kAlphabet)) + 26) / 52;
    baseY = metrics.height();
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    const int left = MulDiv(x, baseX, 4);
    const int top = MulDiv(y, baseY, 8);
    return {left, top, MulDiv(x + width, baseX, 4) - left, MulDiv(y + height, baseY, 8) - top};
}

namespace {

// A control's near and far edge along one direction.
struct Span {
    int near, far;
};

Span Along(const QRect& r, Qt::Orientation o) {
    return o == Qt::Horizontal ? Span{r.left(), r.left() + r.width()}
                               : Span{r.top(), r.top() + r.height()};
}

bool Overlap(Span a, Span b) {
    return a.near < b.far && b.near < a.far;
}

// Lays the controls out along one direction; returns the dialog's far edge. Every rule has the
// form "edge `to` lies at least `gap` beyond edge `from`": the template meets them all except
// where a control needs more room, and pushing the edges forward until none is broken gives the
// layout nearest the template. The edges are the controls' near (2i) and far (2i + 1) ones and
// the dialog's far edge (last).
int FitAlong(std::vector<ControlPlace>& places, int dialogEnd, Qt::Orientation o) {
    struct Rule {
        std::size_t from, to;
        int gap;
    };
    const Qt::Orientation across = o == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
    const std::size_t n = places.size();
    const std::size_t dialogEdge = 2 * n;
    std::vector<int> edge(2 * n + 1);
    std::vector<Rule> rules;
    for (std::size_t i = 0; i < n; ++i) {
        const Span s = Along(places[i].area, o);
        const int needed =
            o == Qt::Horizontal ? places[i].needed.width() : places[i].needed.height();
        edge[2 * i] = s.near;
        edge[2 * i + 1] = s.far;
        rules.push_back({2 * i, 2 * i + 1, std::max(s.far - s.near, needed)});
        rules.push_back({2 * i + 1, dialogEdge, dialogEnd - s.far});
    }
    edge[dialogEdge] = dialogEnd;

    const auto contains = [&](std::size_t outer, std::size_t inner) {
        return outer != inner && places[outer].isFrame &&
               places[outer].area.contains(places[inner].area);
    };
    for (std::size_t f = 0; f < n; ++f) {
        if (!places[f].isFrame) continue;
        const Span frame = Along(places[f].area, o);
        const QMargins& inset = places[f].inset;
        const int insetNear = o == Qt::Horizontal ? inset.left() : inset.top();
        const int insetFar = o == Qt::Horizontal ? inset.right() : inset.bottom();
        int nearest = std::numeric_limits<int>::max();
        for (std::size_t c = 0; c < n; ++c) {
            if (contains(f, c)) nearest = std::min(nearest, Along(places[c].area, o).near);
        }
        // The contents move as a block, so that their own arrangement stays.
        const int shift = std::max(0, frame.near + insetNear - nearest);
        for (std::size_t c = 0; c < n; ++c) {
            if (!contains(f, c)) continue;
            const Span inner = Along(places[c].area, o);
            rules.push_back({2 * f, 2 * c, inner.near - frame.near + shift});
            rules.push_back({2 * c + 1, 2 * f + 1, std::max(frame.far - inner.far, insetFar)});
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || contains(i, j) || contains(j, i)) continue;
            const Span a = Along(places[i].area, o);
            const Span b = Along(places[j].area, o);
            if (a.near == b.near) rules.push_back({2 * i, 2 * j, 0});
            if (a.far <= b.near &&
                Overlap(Along(places[i].area, across), Along(places[j].area, across))) {
                rules.push_back({2 * i + 1, 2 * j, b.near - a.far});
            }
        }
    }

    // Each pass settles at least one more edge; a template whose rules contradict each other
    // stops after as many passes as there are edges.
    for (std::size_t pass = 0; pass < edge.size(); ++pass) {
        bool moved = false;
        for (const Rule& r : rules) {
            if (edge[r.to] < edge[r.from] + r.gap) {
                edge[r.to] = edge[r.from] + r.gap;
                moved = true;
            }
        }
        if (!moved) break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        QRect& r = places[i].area;
        const int size = edge[2 * i + 1] - edge[2 * i];
        if (o == Qt::Horizontal) {
            r = QRect(edge[2 * i], r.top(), size, r.height());
        } else {
            r = QRect(r.left(), edge[2 * i], r.width(), size);
        }
    }
    return edge[dialogEdge];
}

}  // namespace

QSize FitControls(std::vector<ControlPlace>& places, QSize dialog) {
    // Across first: the rows below are then taken with the widths the controls have.
    const int width = FitAlong(places, dialog.width(), Qt::Horizontal);
    const int height = FitAlong(places, dialog.height(), Qt::Vertical);
    return {width, height};
}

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
        if (c.kind == CTL_LABEL || c.kind == CTL_RADIO) place.needed = widgets[i]->sizeHint();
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
        return qobject_cast<QLineEdit*>(w) != nullptr;
    });
    const auto firstStop = std::find_if(tabOrder.begin(), tabOrder.end(), [](QWidget* w) {
        return (w->focusPolicy() & Qt::TabFocus) != 0;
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
        if (c.kind == CTL_DEFPUSHBUTTON || c.kind == CTL_PUSHBUTTON || c.kind == CTL_EDIT ||
            c.kind == CTL_RADIO) {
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
        case CTL_PUSHBUTTON: {
            // Auto-default, as dialog buttons are: Enter presses the button that has the
            // focus, and OK anywhere else.
            auto* button = new QPushButton(text, this);
            button->setDefault(c.kind == CTL_DEFPUSHBUTTON);
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] {
                if (id == IDOK) {
                    OnOk();
                } else {
                    reject();
                }
            });
            widget = button;
            break;
        }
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

bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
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
        TemplateDialog window(dialog, DialogParent(m_mainWindow));
        result = window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    return result;
}
